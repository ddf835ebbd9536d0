# Sourced by the scripts that measure a commit in clones of their own
# (build-cost.sh, ci-cost.sh, cache-reuse.sh), with $root set to the source
# folder.
#   measure_folder NAME COMMIT KEEP  sets $sha (the commit) and $work (a new
#                                    folder under $TMPDIR, removed at exit
#                                    unless KEEP is 1)
#   clone_commit FOLDER              clones $root into FOLDER at $sha

measure_folder() {
  sha="$(git -C "$root" rev-parse --verify "$2^{commit}")"
  work="$(mktemp -d "${TMPDIR:-/tmp}/zorvane-$1.XXXXXX")"
  if [ "$3" = 0 ]; then
    trap 'rm -rf "$work"' EXIT
  fi
}

clone_commit() {
  git clone --quiet --no-hardlinks "$root" "$1"
  git -C "$1" checkout --quiet --detach "$sha"
}
