# Run by CTest from the project root: PROGRAM --soak writes a hash log per scenario of a small
# list, --soak-verify plays it again and agrees (exit 0); a log whose step hash was changed is
# reported at that step with the group (exit 6, the manifest naming the writing program); a
# malformed log and a list naming a bad scenario end with 2 and a message naming the line;
# --soak-groups prints the breakdown; a soak option without its arguments ends with 2. The
# scenarios are named by their paths as the list's path leads to them.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/short.battle
  "seed 41\nstage 1\nplay 5\nmain 0 5\nmain 1 8\ncpu 0 4 9\ncpu 1 4 9\nkind 3\nsteps 300\n")
file(WRITE ${WORK}/soak.list "# one scenario\nshort.battle\n")
file(WRITE ${WORK}/bad.list "short.battle\nno_such.battle\n")

function(run_program code_out output_out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
  set(${code_out} ${code} PARENT_SCOPE)
  set(${output_out} "${output}${errors}" PARENT_SCOPE)
endfunction()

function(expect name code expected_code output expected)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${name}: exited with ${code}, not ${expected_code}:\n${output}")
  endif()
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: the output lacks '${expected}':\n${output}")
  endif()
  message(STATUS "${name}: exit ${code}")
endfunction()

run_program(code output --soak ${WORK}/soak.list ${WORK}/logs)
expect("write" ${code} 0 "${output}" "${WORK}/short.battle: 300 steps")
file(WRITE ${WORK}/logs/manifest "program ${PROGRAM}\n")
run_program(code output --soak-verify ${WORK}/soak.list ${WORK}/logs)
expect("verify" ${code} 0 "${output}" "${WORK}/short.battle: same 300 steps")

# Step 200's hash changed in the log (to zero): the writing program's breakdown at that step
# agrees with this run's, so the report says the log is not that program's run.
file(READ ${WORK}/logs/short.battle.log log)
string(REGEX REPLACE "\n200 [0-9a-f]+\n" "\n200 0000000000000000\n" tampered "${log}")
file(WRITE ${WORK}/logs/short.battle.log "${tampered}")
run_program(code output --soak-verify ${WORK}/soak.list ${WORK}/logs)
expect("tampered step" ${code} 6 "${output}" "${WORK}/short.battle: step 200, no group differs: the writing program's breakdown agrees")

file(WRITE ${WORK}/logs/short.battle.log "morvane-hash-log 1\nscenario short.battle\nseed 41\n")
run_program(code output --soak-verify ${WORK}/soak.list ${WORK}/logs)
expect("malformed log" ${code} 2 "${output}" "short.battle.log: line 4: the log ends inside")

run_program(code output --soak ${WORK}/bad.list ${WORK}/logs)
expect("bad list" ${code} 2 "${output}" "bad.list: line 2: ${WORK}/no_such.battle: no such file")

run_program(code output --soak-groups ${WORK}/short.battle 120)
expect("groups" ${code} 0 "${output}" " game generator")

run_program(code output --soak ${WORK}/soak.list)
expect("missing argument" ${code} 2 "${output}" "--soak needs LIST DIR")
file(REMOVE_RECURSE ${WORK})
