# Waits for more input than the case gives.
cat >/dev/null
sleep 60
