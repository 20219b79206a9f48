#!/bin/sh
# Doxygen's input filter for the public headers: their plain comments read
# as documentation. A file's opening block comment documents the file, a
# block or line comment before a declaration documents it, and a line
# comment after a member documents that member.
exec sed -e '1,/^\/\*$/s|^/\*$|/** @file|' \
  -e 's|^\([[:space:]]*\)/\* |\1/** |' \
  -e 's|^\([[:space:]]*\)// |\1/// |' \
  -e 's|\([;,{]\)\([[:space:]]*\)// |\1\2///< |' "$1"
