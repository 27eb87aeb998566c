# Checks of an installed tree, shared by install_test and package_test (sourced).
# Each check prints what went wrong and sets failed=1; the caller exits with $failed.
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

# expected_files: the files of an installed tree, relative to its prefix, sorted.
expected_files() {
  {
    echo bin/umbrastellacorn
    echo bin/umbrastellacorn-plate
    echo share/doc/umbrastellacorn/README.md
    echo share/doc/umbrastellacorn/changelog.gz
    echo share/doc/umbrastellacorn/copyright
    echo share/lintian/overrides/umbrastellacorn
    for language in de es fr it; do
      echo share/locale/$language/LC_MESSAGES/umbrastellacorn-plate.mo
    done
    echo share/man/man1/umbrastellacorn.1.gz
    echo share/man/man1/umbrastellacorn-plate.1.gz
  } | LC_ALL=C sort
}

# check_file_list ACTUAL: the tree holds exactly the expected files, so neither
# one is missing nor a test, benchmark or fuzz target installed.
check_file_list() {
  local expected
  expected=$(expected_files)
  if [ "$1" != "$expected" ]; then
    fail "installed files differ from the expected ones:"
    diff <(echo "$expected") <(echo "$1") | sed 's/^/  /'
  fi
}

# check_programs PREFIX GOLDEN WORK: the installed programs run on a sample site.
check_programs() {
  local prefix=$1 golden=$2 run=$3/run
  mkdir -p "$run"
  local status=0
  (cd "$run" && "$prefix/bin/umbrastellacorn" <"$golden/printout_chart.input" \
     >console 2>errors) || status=$?
  [ $status -eq 0 ] || fail "umbrastellacorn exited with status $status: $(cat "$run/errors")"
  cmp -s "$run/console" "$golden/printout_chart.console" ||
    fail "umbrastellacorn's console differs from golden/printout_chart.console"
  cmp -s "$run/fort.1" "$golden/printout_chart.printout" ||
    fail "umbrastellacorn's fort.1 differs from golden/printout_chart.printout"

  status=0
  (cd "$run" && "$prefix/bin/umbrastellacorn-plate" --latitude 51.5 --longitude -0.12 \
     --zone 0 -o london.svg >plate.out 2>&1) || status=$?
  [ $status -eq 0 ] || fail "umbrastellacorn-plate exited with status $status: $(cat "$run/plate.out")"
  grep -q 'id="hour-lines"' "$run/london.svg" 2>/dev/null ||
    fail "umbrastellacorn-plate wrote no SVG with its hour lines"
}

# check_manual_pages PREFIX: man finds each page under the prefix's share/man and
# renders it without a warning.
check_manual_pages() {
  local prefix=$1 pages="umbrastellacorn umbrastellacorn-plate" page text errors
  for page in $pages; do
    errors=$(mktemp)
    text=$(MANWIDTH=80 man --warnings -M "$prefix/share/man" -P cat 1 "$page" 2>"$errors")
    [ -s "$errors" ] && fail "man $page: $(cat "$errors")"
    rm -f "$errors"
    grep -q "^NAME" <<<"$text" && grep -q "^EXIT STATUS" <<<"$text" &&
      grep -q "^ *$page - " <<<"$text" || fail "man does not render the page of $page"
  done
}

# check_modes PREFIX: programs and folders are 755, other files 644, for everyone to use.
check_modes() {
  local wrong
  wrong=$(find "$1" -mindepth 1 \( -type d -o -path "$1/bin/*" \) ! -perm 755 -printf '%m %P\n'
          find "$1" -type f ! -path "$1/bin/*" ! -perm 644 -printf '%m %P\n')
  [ -z "$wrong" ] || fail "wrong modes in the installed tree:
$wrong"
}
