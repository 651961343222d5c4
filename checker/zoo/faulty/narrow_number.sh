# Writes a real without its field width.
set -o pipefail
"$1" | sed -E 's/ +([0-9]+\.[0-9])/\1/'
