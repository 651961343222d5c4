# Loops without end after its first prompt.
printf 'Adja meg: '
while :; do :; done
