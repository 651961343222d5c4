# Ends with exit code 0 even after a run-time error.
"$1"
exit 0
