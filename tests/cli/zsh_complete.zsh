# Drives zsh's completion of velkor in a terminal of its own (zpty):
#   zsh zsh_complete.zsh DIR LINE WORD... [-- ABSENT...]
# types LINE and TAB in an interactive zsh that loads the completion from
# DIR, and waits (10 seconds at most) until the output shows every WORD.
# Exits 0 when it does and none of the ABSENT words shows; prints the output.
zmodload zsh/zpty zsh/datetime
dir=$1 line=$2
shift 2
wanted=() absent=()
while (( $# )); do
  [[ $1 == -- ]] && { shift; absent=("$@"); break; }
  wanted+=("$1")
  shift
done
zpty z zsh -f -i
zpty -w z "PS1='READY> '; fpath=($dir \$fpath); autoload -Uz compinit; compinit -u -D; LISTMAX=0; unsetopt beep"
zpty -r z out '*READY> '
zpty -w -n z "$line"$'\t'
out=
start=$EPOCHREALTIME
missing=1
while (( missing && EPOCHREALTIME - start < 10 )); do
  zpty -r -t z chunk && out+=$chunk || sleep 0.05
  missing=0
  for word in $wanted; do [[ $out == *$word* ]] || missing=1; done
done
# A moment more for anything that should not be there.
sleep 0.2
while zpty -r -t z chunk; do out+=$chunk; done
zpty -d z
print -r -- "${out//$'\r'/}"
for word in $absent; do [[ $out == *$word* ]] && exit 1; done
exit $missing
