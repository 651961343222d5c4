# Writes one blank where the exercise has two.
set -o pipefail
"$1" | sed 's/  / /'
