# The list of course programs (programs.tsv) for the ./run and kurzus
# commands: source this file, then call the functions with the list's path.

# The language of the listing, from the locale as the checker decides it:
# the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; a
# value starting with "hu" means Hungarian (hu), any other English (en).
catalog_lang() {
  local value
  for value in "${LC_ALL-}" "${LC_MESSAGES-}" "${LANG-}"; do
    if [ -n "$value" ]; then
      case $value in
        hu*) echo hu ;;
        *) echo en ;;
      esac
      return
    fi
  done
  echo en
}

# Prints the programs by chapter, one line each with what it does, in the
# locale's language.
catalog_list() {
  awk -F'\t' -v hu="$([ "$(catalog_lang)" = hu ] && echo 1)" '
    /^#/ { next }
    $1 == "chapter" { title[$2] = hu ? $4 : $3; order[++chapters] = $2; next }
    $1 == "program" { line[$3] = line[$3] sprintf("  %-13s %s\n", $2, hu ? $7 : $5) }
    END {
      for (i = 1; i <= chapters; ++i) {
        c = order[i]
        if (hu) printf "%s. fejezet: %s\n%s", c, title[c], line[c]
        else printf "Chapter %s: %s\n%s", c, title[c], line[c]
      }
    }' "$1"
}

# Succeeds when NAME is one of the programs.
catalog_has() {
  awk -F'\t' -v name="$2" '$1 == "program" && $2 == name { found = 1 }
                           END { exit !found }' "$1"
}

# Prints the program names closest to NAME (by edit distance, and those that
# contain it), best first, at most three, blank-separated.
catalog_suggest() {
  awk -F'\t' -v name="$2" '
    function distance(a, b,   i, j, la, lb, d, cost, best) {
      la = length(a); lb = length(b)
      for (i = 0; i <= la; ++i) d[i, 0] = i
      for (j = 0; j <= lb; ++j) d[0, j] = j
      for (i = 1; i <= la; ++i)
        for (j = 1; j <= lb; ++j) {
          cost = substr(a, i, 1) == substr(b, j, 1) ? 0 : 1
          best = d[i - 1, j] + 1
          if (d[i, j - 1] + 1 < best) best = d[i, j - 1] + 1
          if (d[i - 1, j - 1] + cost < best) best = d[i - 1, j - 1] + cost
          d[i, j] = best
        }
      return d[la, lb]
    }
    $1 == "program" {
      n = tolower(name)
      score = distance(n, $2)
      if (length(n) >= 3 && index($2, n) > 0) score = 0
      limit = length(n) < 6 ? 2 : int(length(n) / 3) + 1
      if (score <= limit) printf "%d %s\n", score, $2
    }' "$1" | sort -n -k1,1 -s | head -n 3 | cut -d' ' -f2 | paste -sd' ' -
}

# The "unknown program" message with the closest names, on standard error.
catalog_unknown() {
  local close
  close=$(catalog_suggest "$1" "$2")
  echo "$3: no program named '$2'." >&2
  if [ -n "$close" ]; then
    echo "Did you mean: $close" >&2
  fi
  echo "'$3' alone lists the programs." >&2
}
