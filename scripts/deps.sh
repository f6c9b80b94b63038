# Sourced by scripts/run, scripts/test, scripts/bench and scripts/fuzz: installs the Debian packages
# the build needs, builds, and runs the test, benchmark and fuzz processes in a network namespace of
# their own.
yol_packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-noto-cjk
              xvfb xauth imagemagick clang libclang-rt-14-dev libaravis-dev libusb-1.0-0-dev
              aravis-tools aravis-tools-cli iproute2 libyuv-dev)
# The benchmark's peer for live view: a GStreamer pipeline (aravissrc comes with libaravis-0.8-0).
yol_packages+=(gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-bad gstreamer1.0-x)
# The Debian package: its icon sizes, its dependencies, and the checks of its menu entry and metainfo.
yol_packages+=(librsvg2-bin dpkg-dev file desktop-file-utils appstream)

yol_install_deps() {
    local missing=()
    for p in "${yol_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Run:"
        echo "  sudo apt-get install -y ${missing[*]}"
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

# True when this user can make such a namespace here.
yol_netns_available() {
    unshare "$(yol_unshare_flags)" -- "$yol_ip" link set lo up 2>/dev/null
}

# Runs "$@" in a new network namespace with loopback up and nothing else, or fails.
yol_in_netns() {
    unshare "$(yol_unshare_flags)" -- bash -c '"$0" link set lo up &&
        [ "$("$0" -o link show | grep -cv "^[0-9]*: lo:")" -eq 0 ] && exec "$@"' "$yol_ip" "$@"
}

# Says why the suites that look cameras up cannot run, and what runs instead.
yol_netns_missing() {
    echo "No network namespace can be made here: 'unshare -n' needs root, 'unshare -rn' needs" >&2
    echo "unprivileged user namespaces (sysctl user.max_user_namespaces > 0, and on kernels that" >&2
    echo "have it kernel.unprivileged_userns_clone=1). $1" >&2
}
