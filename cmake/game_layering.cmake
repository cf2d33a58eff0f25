# Which folders each library of the game must not include, as "FOLDER=PREFIX,PREFIX": the
# program (game/main) sits above everything, the developer tools above the application, the
# screens above the pre-fight dialogue, which nothing below them includes. Read
# by the build's checks (cmake/LayerCheck.cmake) and by the layering test.
set(MORVANE_GAME_LAYERING
  "app=game/screens/,game/dialogue/,game/devtools/,game/main/"
  "dialogue=game/screens/,game/devtools/,game/main/"
  "screens=game/devtools/,game/main/"
  "devtools=game/main/"
  "battle=game/dialogue/,game/main/"
  "fighter=game/dialogue/,game/main/"
  "characters=game/dialogue/,game/main/"
  "script=game/app/,game/ui/,game/dialogue/,game/screens/,game/devtools/,game/main/"
  "ui=game/dialogue/,game/main/"
  "netplay=game/main/"
  "profile=game/main/"
  "save=game/main/")
