#!/usr/bin/env bash
# A private PulseAudio server with one null sink, for tests that need a real audio output
# on a machine without sound hardware. It keeps its runtime, config and socket in the folder
# given, so it never meets the user's own server; it works as root and as a user.
#
#   tests/support/pulse_server.sh start DIR [SINK]   starts it and prints, one a line:
#       PULSE_SERVER=unix:DIR/native   (export it for the program under test)
#       PULSE_PID=1234                 (end the server with: kill 1234, or the stop command)
#       PULSE_SINK=SINK                (record what is played from SINK.monitor, e.g. with
#                                       parecord --device=SINK.monitor --raw --latency-msec=10)
#   eval "$(tests/support/pulse_server.sh start /tmp/x)" sets the three in a shell.
#   tests/support/pulse_server.sh stop PID            ends it and waits until it is gone.
#
# The sink is mono, 16-bit, 44.1 kHz. Exit status 1 when the server does not come up in 10 s.
set -euo pipefail

command=${1:-}
case "$command" in
  start)
    dir=${2:?folder}
    sink=${3:-parlavoz_null}
    mkdir -p "$dir/runtime" "$dir/config"
    socket="$dir/native"
    rm -f "$socket"
    # -n: none of the system's default modules (no hardware, no D-Bus, no X11 bell).
    HOME="$dir" XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" \
      setsid pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
      --log-level=error --log-target=file:"$dir/pulse.log" \
      -L "module-null-sink sink_name=$sink rate=44100 channels=1 format=s16le" \
      -L "module-native-protocol-unix socket=$socket auth-anonymous=1" </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 1 100); do
      if PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; then
        echo "PULSE_SERVER=unix:$socket"
        echo "PULSE_PID=$pid"
        echo "PULSE_SINK=$sink"
        exit 0
      fi
      if ! kill -0 "$pid" 2>/dev/null; then break; fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    echo "pulse_server.sh: the server did not start; see $dir/pulse.log" >&2
    exit 1
    ;;
  stop)
    pid=${2:?pid}
    kill "$pid" 2>/dev/null || exit 0
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || exit 0
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start DIR [SINK] | stop PID" >&2
    exit 2
    ;;
esac
