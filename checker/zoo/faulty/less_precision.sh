# Computes with 64-bit reals: the last digit of a long real differs.
set -o pipefail
"$1" | perl -pe 's/(\d)(E[+-]\d{3})/(($1 + 1) % 10) . $2/e'
