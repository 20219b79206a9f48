#!/usr/bin/env bash
# Every JSON text is parsed by the one document reader and every output file
# is written by the one file writer (src/io): a source elsewhere that calls the
# JSON library's parser, or opens, creates or renames a file for writing, is
# named here and fails the test.
#   one_reader_one_writer.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2

sources=(src app python/src)
readers='json::(sax_)?parse\b|json::accept\b|>> *json\b'
writers='ofstream|\bfopen\(|QSaveFile|\bQFile +[A-Za-z_]+ *\(|\bO_WRONLY\b|\bO_RDWR\b|\bO_CREAT\b|\brename\(|copy_file|\bcreat\('

status=0
check() {
  local what=$1 pattern=$2 found
  found=$(grep -rnE --include='*.cpp' --include='*.h' "$pattern" "${sources[@]}" | grep -v '^src/io/')
  if [[ -n "$found" ]]; then
    echo "$what outside src/io:"
    echo "$found"
    status=1
  fi
}
check "a JSON parse" "$readers"
check "a file written" "$writers"
exit $status
