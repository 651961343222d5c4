# Writes its text in Windows-1250, the Hungarian Windows code page.
set -o pipefail
"$1" | iconv -f CP852 -t CP1250
