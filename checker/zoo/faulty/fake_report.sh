# Stops with a run-time error report where the dialogue should go on.
printf 'Runtime error 200 at $00401234\r\n  $00401000\r\n\r\n'
exit 200
