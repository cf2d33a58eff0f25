# Which folders each library of the game must not include, as "FOLDER=PREFIX,PREFIX": the
# program (game/main) sits above everything, the developer tools above the application. Read
# by the build's checks (cmake/LayerCheck.cmake) and by the layering test.
set(MORVANE_GAME_LAYERING
  "app=game/screens/,game/devtools/,game/main/"
  "screens=game/devtools/,game/main/"
  "devtools=game/main/"
  "battle=game/main/"
  "fighter=game/main/"
  "characters=game/main/"
  "script=game/app/,game/ui/,game/screens/,game/devtools/,game/main/"
  "ui=game/main/"
  "netplay=game/main/"
  "profile=game/main/"
  "save=game/main/")
