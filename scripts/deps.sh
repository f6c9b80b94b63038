# Sourced by scripts/run, scripts/test, scripts/bench and scripts/fuzz: installs the Debian packages
# the build needs, builds, and runs the test, benchmark and fuzz processes in a network namespace of
# their own.
yol_packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-noto-cjk
              xvfb xauth imagemagick clang libclang-rt-14-dev libaravis-dev libusb-1.0-0-dev
              aravis-tools aravis-tools-cli iproute2 libyuv-dev)
# Qt's own texts (file dialogs, standard buttons) in Japanese, as the program's are.
yol_packages+=(qt6-translations-l10n)
# A locale with a decimal comma, for the test that the command line's progress keeps its point.
yol_packages+=(locales)
# The benchmark's peer for live view: a GStreamer pipeline (aravissrc comes with libaravis-0.8-0).
yol_packages+=(gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-bad gstreamer1.0-x)
# The Debian package: its icon sizes, its dependencies, and the checks of its menu entry, metainfo
# and the whole package.
yol_packages+=(librsvg2-bin dpkg-dev file desktop-file-utils appstream lintian)

yol_install_deps() {
    local missing=()
    for p in "${yol_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        # The same install as root's below, so that it also works where the package lists were
        # never fetched.
        echo "Missing packages. Run:"
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
}

yol_build() {
    local dir=$1; shift
    cmake -S "$yol_root" -B "$yol_root/$dir" "$@"
    cmake --build "$yol_root/$dir" -j "${YOL_JOBS:-$(nproc)}"
}

# A camera library's device lookup broadcasts on every interface and asks the name server, so the
# processes that may look a camera up run where only loopback exists: a network namespace of their
# own (as root), or one inside an unprivileged user namespace (as anyone else).
yol_ip=/usr/sbin/ip

yol_unshare_flags() {
    if [ "$(id -u)" -eq 0 ]; then printf %s -n; else printf %s -rn; fi
}

# True when this user can make such a namespace here; otherwise yol_netns_error holds what the
# attempt said.
yol_netns_error=
yol_netns_available() {
    local said
    if said=$(unshare "$(yol_unshare_flags)" -- "$yol_ip" link set lo up 2>&1); then
        return 0
    fi
    yol_netns_error=${said:-"unshare $(yol_unshare_flags) failed without a word"}
    return 1
}

# Runs "$@" in a new network namespace with loopback up and nothing else up, or says why not and
# fails. (A kernel with tunnel modules loaded puts their fallback devices, down, into every new
# namespace: those send nothing.)
yol_in_netns() {
    unshare "$(yol_unshare_flags)" -- bash -c '"$0" link set lo up || exit
        others=$("$0" -o link show up | grep -v "^[0-9]*: lo:")
        if [ -n "$others" ]; then
            echo "The new network namespace has other interfaces up than loopback:" >&2
            printf "  %s\n" "$others" >&2
            exit 1
        fi
        exec "$@"' "$yol_ip" "$@"
}

# Says why the suites that look cameras up cannot run, and what runs instead.
yol_netns_missing() {
    echo "No network namespace can be made here: 'unshare $(yol_unshare_flags)' said:" >&2
    printf '  %s\n' "$yol_netns_error" >&2
    echo "'unshare -n' needs root; 'unshare -rn' needs unprivileged user namespaces (sysctl" >&2
    echo "user.max_user_namespaces > 0, and on kernels that have it" >&2
    echo "kernel.unprivileged_userns_clone=1) and fails inside a chroot. $1" >&2
}
