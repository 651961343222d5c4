# Leaves out its first line.
set -o pipefail
"$1" | sed '1d'
