# Prints bytes that break careless reports: NUL, ESC, invalid UTF-8, the end
# of an XML CDATA section and an HTML script element.
printf 'a\000b\033[2J\377\376 ]]> <script>alert(1)</script> & "q"\r\n'
printf 'stderr too: \033[31m<b>\000\377\n' >&2
