#!/usr/bin/env bash
# Unpacks the Debian source package of each library the web build needs into $HOSHI_WEB_CACHE/src.
#
# The sources come from the same Debian archive as the machine's own packages: a private apt
# configuration under the cache adds `deb-src` twins of the machine's Debian entries, so nothing
# is written to /etc and no host is named here.
#
# usage: fetch-sources.sh PACKAGE...   (prints "PACKAGE VERSION DIR" for each, one a line)
set -euo pipefail

cache="${HOSHI_WEB_CACHE:?}"
apt_dir="$cache/apt"
mkdir -p "$cache/src"

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || { echo "build-web: cannot tell the Debian release from /etc/os-release" >&2; exit 1; }

# deb-src twins of the machine's Debian entries, in deb822 form, from either style of sources file.
make_src_entries() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v codename="$codename" '
            function flush() {
                if (types ~ /(^|[ \t])deb([ \t]|$)/ && suites ~ codename && uris != "") {
                    print "Types: deb-src"; print "URIs: " uris; print "Suites: " suites
                    print "Components: " comps
                    if (signed != "") print "Signed-By: " signed
                    print ""
                }
                types = uris = suites = comps = signed = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            { key = $1; sub(/:$/, "", key); val = $0; sub(/^[^:]*:[ \t]*/, "", val) }
            key == "Types" { types = val } key == "URIs" { uris = val } key == "Suites" { suites = val }
            key == "Components" { comps = val } key == "Signed-By" { signed = val }
            END { flush() }' "$f"
    done
    local lists=()
    [ -f /etc/apt/sources.list ] && lists+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list; do [ -f "$f" ] && lists+=("$f"); done
    [ ${#lists[@]} -gt 0 ] || return 0
    # One-line entries: "deb [options] URI SUITE COMPONENT...".
    awk -v codename="$codename" '
        $1 == "deb" {
            i = 2; opts = ""
            if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) { opts = opts " " $i; i++ } opts = opts " " $i; i++ }
            uri = $i; suite = $(i + 1); comps = ""
            for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
            if (suite !~ codename) next
            print "Types: deb-src"; print "URIs: " uri; print "Suites: " suite; print "Components: " comps
            if (match(opts, /signed-by=[^ \]]+/)) print "Signed-By: " substr(opts, RSTART + 10, RLENGTH - 10)
            print ""
        }' "${lists[@]}"
}

# apt with a private configuration: only our deb-src entries, lists and downloads under the cache.
apt_run() {  # apt_run DIR apt-get|apt-cache ARGS...
    local dir="$1" tool="$2"
    shift 2
    "$tool" -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$dir/parts" \
        -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache::Archives=$dir/archives" \
        -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "Debug::NoLocking=1" \
        -o "APT::Get::List-Cleanup=0" -o "APT::Sandbox::User=$(id -un)" "$@"
}

# Lists for one suite set: "" is the machine's own release; another name swaps the main suite.
prepare_lists() {
    local suite="$1" dir="$apt_dir/${1:-$codename}"
    mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/archives/partial"
    if [ -z "$suite" ]; then
        make_src_entries >"$dir/parts/debian-src.sources.new"
    else
        # Only the main archive entry, under the other suite's name.
        make_src_entries | awk -v codename="$codename" -v suite="$suite" '
            BEGIN { RS = ""; ORS = "\n\n" }
            $0 ~ ("Suites: [^\n]*" codename "([ \n]|$)") {
                sub(/Suites: [^\n]*/, "Suites: " suite); print
            }' >"$dir/parts/debian-src.sources.new"
    fi
    [ -s "$dir/parts/debian-src.sources.new" ] ||
        { echo "build-web: no Debian $codename entry in the apt sources to take sources from" >&2; exit 1; }
    mv "$dir/parts/debian-src.sources.new" "$dir/parts/debian-src.sources"
    # The lists are read again only when the entries changed or they are a day old.
    local stamp="$dir/lists/.updated"
    if [ ! -f "$stamp" ] || ! cmp -s "$dir/parts/debian-src.sources" "$stamp" || [ -n "$(find "$stamp" -mmin +1440)" ]; then
        echo "build-web: reading the Debian source lists (${suite:-$codename})" >&2
        apt_run "$dir" apt-get -q update >&2
        cp "$dir/parts/debian-src.sources" "$stamp"
    fi
    echo "$dir"
}

# Fetches and unpacks one version of a package; prints "PACKAGE VERSION DIR" or fails.
fetch_version() {
    local pkg="$1" version="$2" dir="$3"
    local out="$cache/src/${pkg}_${version//:/-}"  # no epoch colon in paths
    # The archive's refusal is remembered for a day, so each build does not ask again.
    if [ -f "$out.unavailable" ] && [ -z "$(find "$out.unavailable" -mmin +1440)" ]; then
        return 1
    fi
    if [ ! -f "$out/.unpacked" ]; then
        echo "build-web: fetching the source of $pkg $version" >&2
        rm -rf "$out" "$out.tmp"
        mkdir -p "$out.tmp"
        # apt checks every file it fetches against the signed source index.
        if (cd "$out.tmp" && apt_run "$dir" apt-get -q --download-only source "$pkg=$version" >&2); then
            dpkg-source -x "$out.tmp"/*.dsc "$out" >&2
            rm -f "$cache/src/${pkg}_"*.orig*.tar.*  # dpkg-source leaves copies beside the tree
        elif ls "$out.tmp"/*.orig.tar.* >/dev/null 2>&1; then
            # Only the upstream tarball came (checked like the rest); the Debian packaging did not.
            echo "build-web: using the upstream tarball of $pkg $version without its Debian packaging" >&2
            mkdir -p "$out"
            tar -xf "$out.tmp"/*.orig.tar.* -C "$out" --strip-components=1
        else
            rm -rf "$out.tmp"
            echo "build-web: the archive does not serve the source of $pkg $version" >&2
            touch "$out.unavailable"
            return 1
        fi
        rm -rf "$out.tmp"
        touch "$out/.unpacked"
    fi
    echo "$pkg $version $out"
}

# The newest version of a package that the archive serves, from one suite set.
fetch() {
    local pkg="$1" suite="$2" dir version
    dir="$(prepare_lists "$suite")"
    for version in $(apt_run "$dir" apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/ { print $2 }' |
                     sort -Vr | uniq); do
        fetch_version "$pkg" "$version" "$dir" && return 0
    done
    return 1
}

# PACKAGE or PACKAGE:SUITE, where SUITE is a later Debian release to take the source from when the
# archive does not serve the machine's own release of it.
for arg in "$@"; do
    pkg="${arg%%:*}"
    fallback=""
    [ "$pkg" != "$arg" ] && fallback="${arg#*:}"
    fetch "$pkg" "" || { [ -n "$fallback" ] && fetch "$pkg" "$fallback"; } ||
        { echo "build-web: cannot get the Debian source of $pkg" >&2; exit 1; }
done
