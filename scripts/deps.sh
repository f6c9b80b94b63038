# Sourced by scripts/run and scripts/test: installs the Debian packages the build needs.
yol_packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-noto-cjk
              xvfb xauth imagemagick clang libclang-rt-14-dev libaravis-dev libusb-1.0-0-dev)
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
    cmake --build "$yol_root/$dir" -j "$(nproc)"
}
