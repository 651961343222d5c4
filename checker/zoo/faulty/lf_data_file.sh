# Writes its data file with LF line ends.
"$1"
status=$?
for f in *.txt *.TXT; do [ -f "$f" ] && sed -i 's/\r$//' "$f"; done
exit $status
