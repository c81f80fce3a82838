# Reads CTest's output and adds, to the line of a group that passed with some
# of its cases skipped, how many (CTest says only "Passed"); at the end, how
# many cases were skipped in groups that passed. The groups' programs write
# what they skipped into the file named by $QZ_SKIPPED_CASES_FILE
# (tests/support/TestMain.cpp), given here as `skipped`:
#   ctest ... | awk -v skipped=FILE -f ctest_skips.awk
function load(   line, field) {
  split("", count)
  split("", ran)
  while ((getline line < skipped) > 0) {
    split(line, field, "\t")
    count[field[1]] = field[2]
    ran[field[1]] = field[3]
  }
  close(skipped)
}
/Test +#[0-9]+: .* Passed/ {
  load()
  name = $0
  sub(/^.*Test +#[0-9]+: /, "", name)
  sub(/ *\.* *Passed.*$/, "", name)
  if (name in count) {
    $0 = $0 "  (" count[name] " of " ran[name] " cases skipped)"
    total += count[name]
    groups++
  }
}
{ print; fflush() }
END {
  if (total > 0)
    printf "%d cases skipped in %d groups that passed (ctest -R NAME -V lists them and why)\n", total, groups
}
