# Ends its lines with LF alone, as a program written on Linux does.
set -o pipefail
"$1" | sed 's/\r$//'
