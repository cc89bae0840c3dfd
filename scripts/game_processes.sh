# Sourced by the scripts that start the fake game through the launcher. The game is the
# launcher's child and is found by the file it runs, never by a name, so nothing else is touched.

# Prints the ids of the processes running the executable $1.
game_processes() {
  local exe
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$1" ] && basename "$(dirname "$exe")"
  done
  return 0
}

# Ends the processes running the executable $1 and waits a little for them to go.
stop_game() {
  local pid
  for pid in $(game_processes "$1"); do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 1 50); do [ -z "$(game_processes "$1")" ] && break; sleep 0.1; done
}
