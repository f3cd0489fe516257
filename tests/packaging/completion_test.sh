#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The shell completion of vidquill-cli as the shells run it.
#   completion_test.sh bash|fish|zsh FOLDER
# bash: the completion function driven word by word as bash calls it; fish: its own completer;
# zsh: a syntax check. FOLDER holds bash/, zsh/ and fish/ as vq-completion writes them.
set -uo pipefail
shell=$1 folder=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# check LINE OFFERED...: the words offered for LINE (the cursor at its end) hold every OFFERED
# word, and are none at all when OFFERED is "-". The offers come on standard input (not through
# a pipe: the count of failures must stay in this shell).
check() {
  local line=$1 offers word
  shift
  offers=$(cat)
  if [ "$1" = - ]; then
    [ -z "$offers" ] && return
    echo "FAIL: '$line' offered: $(tr '\n' ' ' <<<"$offers")"
    failures=$((failures + 1))
    return
  fi
  for word in "$@"; do
    if ! grep -qxF -- "$word" <<<"$offers"; then
      echo "FAIL: '$line' did not offer $word (offered: $(tr '\n' ' ' <<<"$offers"))"
      failures=$((failures + 1))
    fi
  done
}

# Each case: the line typed so far, then what it must offer ("-": nothing).
cases=(
  "vidquill-cli g|get"
  "vidquill-cli |resolve get fetch"
  "vidquill-cli --v|--version"
  "vidquill-cli get --f|--force"
  "vidquill-cli fetch --con|--connect-timeout"
  "vidquill-cli get -o sa|saved.mp4"
  "vidquill-cli fetch --output=sa|saved.mp4"
  "vidquill-cli get --output saved.mp4 --s|--silent"
  "vidquill-cli resolve -j |-"
  "vidquill-cli get https://example.com/s g|-"
  "vidquill-cli get -- --f|-"
)
touch "$scratch/saved.mp4"
cd "$scratch" || exit 1

case $shell in
  bash)
    # shellcheck source=/dev/null
    source "$folder/bash/vidquill-cli"
    function=$(complete -p vidquill-cli | sed -nE 's/.*-F ([^ ]+) .*/\1/p')
    [ -n "$function" ] || { echo "FAIL: no completion function for vidquill-cli"; exit 1; }
    for case in "${cases[@]}"; do
      line=${case%%|*}
      read -ra expected <<<"${case#*|}"
      # Words as bash splits them: blanks between words, '=' a word of its own, an empty word
      # after a closing blank.
      read -ra COMP_WORDS <<<"${line//=/ = }"
      [[ $line == *" " ]] && COMP_WORDS+=("")
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
      COMPREPLY=()
      "$function" vidquill-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
      check "$line" "${expected[@]}" < <(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d')
    done
    ;;
  fish)
    # A fish of its own: no configuration, and its state in the scratch folder.
    export HOME=$scratch XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
    fish --no-execute "$folder/fish/vidquill-cli.fish" || exit 1
    for case in "${cases[@]}"; do
      line=${case%%|*}
      read -ra expected <<<"${case#*|}"
      # fish offers the whole word: --output=saved.mp4.
      check "$line" "${expected[@]}" < <(
        fish --no-config -c "source '$folder/fish/vidquill-cli.fish'; complete -C '$line'" |
          cut -f1 | sed -E 's/^--[a-z-]+=//')
    done
    ;;
  zsh)
    zsh -n "$folder/zsh/_vidquill-cli" || exit 1
    ;;
  *)
    echo "usage: completion_test.sh bash|fish|zsh FOLDER" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "completion ($shell): all cases pass"
