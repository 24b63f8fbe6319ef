#!/usr/bin/env bash
# The installer under wine, in a prefix of its own and an X server of its own: a silent install,
# then its shortcut, files and Apps & features entry; a silent reinstall on a Chinese system,
# whose shortcut speaks Chinese; the program started from the shortcut's target, a silent
# reinstall and a silent uninstall while it runs, which must fail and change nothing, and Esc with
# exit code 0; then a silent reinstall and a silent uninstall, after which the prefix holds nothing
# it did not hold before.
#   installer.sh <wine prefix> <setup.exe> <shipped kovarra.exe> <version>
set -u
export WINEPREFIX=$1
setup=$2
shipped=$3
version=$4
export WINEDEBUG=-all
# No menu entries in the real home for the Start menu shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
# The system's language is the test's choice below.
unset LC_ALL LC_MESSAGES LANGUAGE

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/x_session.sh"
require_tools installer wine wineboot wineserver winepath Xvfb xdotool iconv od

product=KovarraV2.0
key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
comment_en="Recent matches of the LPL teams and their videos"
comment_zh="LPL 战队的近期比赛和比赛视频"

name=installer
work=$(mktemp -d)
xvfb_pid=
trap end_session EXIT

failures=0
fail() {
  echo "installer: $*"
  exit 1
}
# expect WHAT ACTUAL EXPECTED
expect() {
  if [ "$2" != "$3" ]; then
    echo "installer: $1 is '$2', expected '$3'"
    failures=$((failures + 1))
  fi
}

size=$(stat -c %s "$setup") || fail "no installer $setup"
echo "installer: $(basename "$setup") is $size bytes"
[ "$size" -lt $((2 * 1024 * 1024)) ] || fail "the installer is not under 2 MB"

# Everything under the prefix's drive, to compare with what the uninstall leaves.
tree() { (cd "$WINEPREFIX/drive_c" && find . | sort); }
# The prefix's files as it was made: a prefix that a failed run left otherwise, or with something
# of the program in its registry, is made anew.
made=$WINEPREFIX.files
if [ -e "$WINEPREFIX/.kovarra-ready" ] && ! { [ -e "$made" ] && tree | cmp -s - "$made" &&
  ! grep -qi -e kovarra -e '~nsu' "$WINEPREFIX"/*.reg; }; then
  rm -rf "$WINEPREFIX" "$made"
fi
prepare_wine_prefix
[ -e "$made" ] || tree >"$made"
tree >"$work/before"
start_xvfb "$work" || fail "Xvfb did not start"

# The folders the installer uses, as this prefix's user has them.
folders=$(wine cmd /c 'echo %LOCALAPPDATA%& echo %APPDATA%' | tr -d '\r')
local_appdata=$(sed -n 1p <<<"$folders")
appdata=$(sed -n 2p <<<"$folders")
{ [ -n "$local_appdata" ] && [ -n "$appdata" ]; } || fail "no user folders: $folders"
install_dir="$local_appdata\\Programs\\$product"
program="$install_dir\\kovarra.exe"
uninstaller="$install_dir\\uninstall.exe"
shortcut=$(winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\$product.lnk")
unix_install_dir=$(winepath -u "$install_dir")
unix_programs=$(winepath -u "$local_appdata\\Programs")
had_programs=
[ -e "$unix_programs" ] && had_programs=1

# The values of the Uninstall key, in reg_values[name].
declare -A reg_values
read_key() {
  reg_values=()
  local name value
  while IFS=$'\t' read -r name value; do
    reg_values[$name]=$value
  done < <(wine reg query "$key" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \([^ ]*\)    REG_[A-Z_]*    \(.*\)$/\1\t\2/p')
}

# A little-endian number of 2 or 4 bytes at an offset of a file.
number() { od -An -tu"$3" --endian=little -j "$2" -N "$3" "$1" | tr -d ' '; }

# read_shortcut FILE: the target, the comment, the icon and its index of a shell link, in
# shortcut_target, shortcut_comment, shortcut_icon and shortcut_icon_index.
read_shortcut() {
  local file=$1 flags position bit name count value
  shortcut_target='' shortcut_comment='' shortcut_icon=''
  flags=$(number "$file" 20 4)
  shortcut_icon_index=$(number "$file" 56 4)
  position=76
  # The item list of the target.
  ((flags & 1)) && position=$((position + 2 + $(number "$file" "$position" 2)))
  # The link information, with the target's local path in the code page's characters.
  if ((flags & 2)); then
    shortcut_target=$(tail -c +$((position + $(number "$file" $((position + 16)) 4) + 1)) "$file" |
      tr '\0' '\n' | head -n1)
    position=$((position + $(number "$file" "$position" 4)))
  fi
  # Counted UTF-16 strings, each there when its flag is: comment, relative path, working folder,
  # arguments, icon. Wine's links count a closing NUL too, which Windows' do not.
  ((flags & 0x80)) || return 1
  bit=4
  for name in comment relative folder arguments icon; do
    if ((flags & bit)); then
      count=$(number "$file" "$position" 2)
      value=$(tail -c +$((position + 3)) "$file" | head -c $((2 * count)) |
        iconv -f UTF-16LE -t UTF-8 | tr -d '\0')
      position=$((position + 2 + 2 * count))
      case $name in
        comment) shortcut_comment=$value ;;
        icon) shortcut_icon=$value ;;
      esac
    fi
    bit=$((bit * 2))
  done
}

# check_install COMMENT: the files, the key's values and the shortcut after an install.
check_install() {
  local files estimated
  files=$(cd "$unix_install_dir" 2>/dev/null && ls | tr '\n' ' ')
  expect "the install folder's files" "$files" "kovarra.exe uninstall.exe "
  cmp -s "$shipped" "$unix_install_dir/kovarra.exe" ||
    { echo "installer: the installed kovarra.exe is not the shipped one"; failures=$((failures + 1)); }

  read_key
  expect DisplayName "${reg_values[DisplayName]-}" "$product"
  expect DisplayVersion "${reg_values[DisplayVersion]-}" "$version"
  expect Publisher "${reg_values[Publisher]-}" "$product"
  expect DisplayIcon "${reg_values[DisplayIcon]-}" "$program,0"
  expect InstallLocation "${reg_values[InstallLocation]-}" "$install_dir"
  expect UninstallString "${reg_values[UninstallString]-}" "\"$uninstaller\""
  expect QuietUninstallString "${reg_values[QuietUninstallString]-}" "\"$uninstaller\" /S"
  # Kilobytes, rounded up, of the two files.
  estimated=$((($(stat -c %s "$unix_install_dir/kovarra.exe") + \
    $(stat -c %s "$unix_install_dir/uninstall.exe") + 1023) / 1024))
  expect EstimatedSize "${reg_values[EstimatedSize]-}" "$(printf '0x%x' "$estimated")"

  [ -f "$shortcut" ] || fail "no Start menu shortcut $shortcut"
  read_shortcut "$shortcut" || fail "the shortcut's strings are not Unicode"
  expect "the shortcut's target" "$shortcut_target" "$program"
  expect "the shortcut's icon" "$shortcut_icon" "$program"
  expect "the shortcut's icon index" "$shortcut_icon_index" 0
  expect "the shortcut's comment" "$shortcut_comment" "$1"
}

# Silent install on an English system.
LANG=C.UTF-8 wine "$setup" /S || fail "the silent install ended with exit code $?"
check_install "$comment_en"

# A silent reinstall over it on a Chinese system: the installer speaks the system's language.
# The locale is made for wine alone, in the build folder.
locales=$WINEPREFIX.locales
if [ ! -d "$locales/zh_CN.UTF-8" ] && command -v localedef >/dev/null; then
  mkdir -p "$locales"
  localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" 2>/dev/null || rm -rf "$locales/zh_CN.UTF-8"
fi
if [ -d "$locales/zh_CN.UTF-8" ]; then
  LOCPATH=$locales LANG=zh_CN.UTF-8 wine "$setup" /S ||
    fail "the silent reinstall ended with exit code $?"
  check_install "$comment_zh"
else
  echo "installer: no zh_CN locale (package locales), the Chinese reinstall is left out"
fi
echo "installer: installed into $install_dir"

# The program the shortcut starts: window shown, Esc, exit code 0.
start_program "$work/program.log" wine "$shortcut_target"
window=$(wait_window) || fail "the installed program showed no window"

# A reinstall and an uninstall while the program runs give up with a non-zero exit code and
# change nothing: the files (their times too), the shortcut and the key, whose version is made an
# older one's here, as an upgrade would find it. The uninstaller's copy in the temp folder and
# the command prompt that removes that are waited for by name.
wine reg add "$key" /v DisplayVersion /d 1.0.0 /f >/dev/null || fail "the key could not be changed"
installed() {
  stat -c '%n %s %y %i' "$unix_install_dir"/* "$shortcut"
  wine reg query "$key" | tr -d '\r' | sort
}
installed >"$work/installed"
wine "$setup" /S && fail "the silent reinstall while the program ran ended with exit code 0"
installed | diff "$work/installed" - || fail "the silent reinstall while the program ran changed the above"
wine "$uninstaller" /S && fail "the silent uninstall while the program ran ended with exit code 0"
for _ in $(seq 300); do
  pgrep -f '~nsu' >/dev/null || break
  sleep 0.1
done
installed | diff "$work/installed" - || fail "the silent uninstall while the program ran changed the above"
echo "installer: a reinstall and an uninstall while the program ran failed and changed nothing"

close_with_esc "$window"
wait_end || fail "Esc did not close the installed program"
[ "$end_code" -eq 0 ] ||
  { cat "$work/program.log"; fail "the installed program ended with exit code $end_code"; }
echo "installer: the installed program showed its window and ended on Esc with exit code 0"

# Once the program has ended, the reinstall does its work.
LANG=C.UTF-8 wine "$setup" /S || fail "the silent reinstall after the program ended with exit code $?"
check_install "$comment_en"

# The silent uninstall (the key's QuietUninstallString). uninstall.exe waits for its copy in the
# temp folder, which does the work; a command prompt that the copy leaves behind removes
# uninstall.exe, the folders and the copy's folder once both have ended: the end of every wine
# process in the prefix is the end of all that.
wine "$uninstaller" /S || fail "the silent uninstall ended with exit code $?"
wineserver -w

[ -e "$unix_install_dir" ] && fail "the install folder is still there: $(ls -A "$unix_install_dir")"
[ -z "$had_programs" ] && [ -e "$unix_programs" ] &&
  fail "the Programs folder the install made is still there"
[ -e "$shortcut" ] && fail "the Start menu shortcut is still there"
wine reg query "$key" >/dev/null 2>&1 && fail "the Uninstall key is still there"

tree >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/diff"; then
  cat "$work/diff"
  fail "the uninstall left the prefix's files other than it found them"
fi
if grep -i -n -e kovarra -e '~nsu' "$WINEPREFIX"/*.reg; then
  fail "the registry still holds something of the program"
fi
echo "installer: the uninstall left nothing of the program in the prefix"

[ "$failures" -eq 0 ] || exit 1
