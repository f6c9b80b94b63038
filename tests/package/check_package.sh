#!/usr/bin/env bash
# Builds the Debian package from a build folder and checks it as a user would get it: its files, its
# dependencies, lintian's verdict, its menu entry and metainfo; then unpacks it into a temporary root
# and starts the unpacked program offscreen until its settings-file dialog shows what it lists.
#   check_package.sh SOURCE_DIR BUILD_DIR PROBE APP_ID WITH_ARAVIS BUILD_TYPE
# PROBE is the library preloaded into the program to read the dialog; WITH_ARAVIS is 1 when the
# program was built with the GenICam source; BUILD_TYPE is the build's CMake build type. Exits 77
# (skipped) where Debian's tools are missing.
set -euo pipefail
source_dir=$1
build_dir=$2
probe=$3
app_id=$4
with_aravis=$5
build_type=${6:-}

for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli lintian; do
    if ! command -v "$tool" >/dev/null; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# The package is made in a folder of the test's own, so that a package in the build folder stays.
if ! cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack did not make the package" >&2
    exit 1
fi
debs=("$work"/out/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Files: exactly these, so that neither a missing file nor a stray one (a test program, a build
# path) goes unnoticed.
{
    echo "usr/bin/yolsample"
    echo "usr/share/applications/$app_id.desktop"
    echo "usr/share/metainfo/$app_id.metainfo.xml"
    echo "usr/share/icons/hicolor/scalable/apps/yolsample.svg"
    for size in 16 24 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/yolsample.png"
    done
    echo "usr/share/man/man1/yolsample.1.gz"
    echo "usr/share/doc/yolsample/README.md"
    echo "usr/share/doc/yolsample/changelog.gz"
    echo "usr/share/doc/yolsample/copyright"
    for doc in "$source_dir"/docs/*.md "$source_dir"/docs/*.png; do
        if [ -e "$doc" ]; then echo "usr/share/doc/yolsample/docs/$(basename "$doc")"; fi
    done
    for ini in "$source_dir"/settings/*.ini; do
        echo "usr/share/yolsample/Video_IniFiles/$(basename "$ini")"
    done
} | sort >"$work/expected-files"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '/$' | sort >"$work/files"
diff -u "$work/expected-files" "$work/files" || fail "the package's files differ (- expected, + found)"

# Dependencies: the shared libraries' packages, the platform plugins no window opens without, and
# the Japanese face no caption is legible without.
# Whether the package list $1 (a control field's value) names package $2.
names() {
    grep -Eq "(^|, )$2( |,|$)" <<<"$1"
}
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
needed=(libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-noto-cjk)
[ "$with_aravis" = 1 ] && needed+=(libaravis-0.8-0)
for package in "${needed[@]}"; do
    names "$depends" "$package" || fail "Depends lacks $package"
done
# And Qt's Japanese texts, as a recommendation: the program runs without them.
recommends=$(dpkg-deb -f "$deb" Recommends)
names "$recommends" qt6-translations-l10n ||
    fail "Recommends lacks qt6-translations-l10n: $recommends"

# lintian: no error and no warning; and of its notes, none on the hardening flags or the sections
# Debian strips, which the package is built to have (a debug build has no fortified functions).
# Its own temporary files go with the test's, not into /tmp for good.
TMPDIR="$work" lintian --fail-on none --display-info --pedantic "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian did not run: $(cat "$work/lintian.log")"
grep -v "^running with root privileges" "$work/lintian.log" || true
refused="^[EW]: |hardening-|binary-has-unneeded-section"
[ "$build_type" = Debug ] && refused="^[EW]: |hardening-no-(relro|bindnow|stackprotector)|binary-has-unneeded-section"
if grep -Eq "$refused" "$work/lintian.log"; then
    fail "lintian finds what the package must not have (above)"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
root=$(realpath "$root")

# The program is stripped, and each PNG is drawn at the size its folder names.
file -b "$root/usr/bin/yolsample" | grep -q "ELF .* executable.*, stripped" ||
    fail "usr/bin/yolsample is not a stripped executable: $(file -b "$root/usr/bin/yolsample")"
for png in "$root"/usr/share/icons/hicolor/*x*/apps/yolsample.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    file -b "$png" | grep -q "^PNG image data, ${size/x/ x }," ||
        fail "${png#"$root"/} is not a $size PNG: $(file -b "$png")"
done

# Menu entry and metainfo: no error or warning from either validator; AppStream also checks that the
# metainfo's desktop entry is there.
desktop="$root/usr/share/applications/$app_id.desktop"
if ! desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 ||
    grep -Eq "error:|warning:" "$work/desktop.log"; then
    cat "$work/desktop.log" >&2
    fail "desktop-file-validate rejects the desktop entry"
fi
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli rejects the metainfo"
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli rejects the installed tree"

# The unpacked program, started from an empty folder so that the files it lists can only come from
# the packaged folder. The probe closes the dialog unanswered, then the program.
# The loader splits LD_PRELOAD at blanks: the probe is preloaded from a path without any
# (mktemp's), whatever folder the build is in.
mkdir "$work/empty"
cp "$probe" "$work/dialogprobe.so"
status=0
(cd "$work/empty" && timeout 60 env LD_PRELOAD="$work/dialogprobe.so" QT_QPA_PLATFORM=offscreen \
    "$root/usr/bin/yolsample" >"$work/shown" 2>"$work/stderr") || status=$?
cat "$work/shown"
[ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "the unpacked program ended with $status"; }
# The window goes by the names its menu entry is matched with.
window_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
{
    printf 'desktop-file\t%s\n' "$app_id"
    printf 'window-class\t%s\n' "$window_class"
    printf 'title\t%s\n' "ビデオ設定ファイルの選択"
    printf 'folder\t%s\n' "$root/usr/share/yolsample/Video_IniFiles"
    for ini in "$source_dir"/settings/*.ini; do
        printf 'file\t%s\n' "$(basename "$ini")"
    done
} | sort >"$work/expected-shown"
sort "$work/shown" | diff -u "$work/expected-shown" - ||
    fail "the settings-file dialog shows otherwise (- expected, + shown)"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed" >&2
    exit 1
fi
echo "package checked"
