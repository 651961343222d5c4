# Writes its text in UTF-8 instead of code page 852.
set -o pipefail
"$1" | iconv -f CP852 -t UTF-8
