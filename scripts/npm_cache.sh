# Sourced by the prepare scripts: the npm packages of a tool in tools/,
# installed into a cache of their own, pinned by the tool's package-lock.json,
# with install scripts disabled. scripts/setup installs them (--fetch); the
# build only reads the cache and never reaches the network.

# True when the cache holds the packages of the tool's lock file.
npm_cache_ready() {
  local tool="$1" cache="$2"
  cmp -s "$tool/package-lock.json" "$cache/package-lock.json" && [ -d "$cache/node_modules" ]
}

# Installs the tool's packages into the cache unless they are there already;
# false (after a warning on stderr) when npm or the registry cannot.
npm_cache_install() {
  local tool="$1" cache="$2" what="$3"
  npm_cache_ready "$tool" "$cache" && return 0
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "$(basename "$0"): WARNING: node and npm are needed to install $what" >&2
    return 1
  fi
  mkdir -p "$cache"
  echo "$(basename "$0"): installing $what into $cache"
  cp "$tool/package.json" "$tool/package-lock.json" "$cache/"
  if ! (cd "$cache" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
    rm -f "$cache/package-lock.json"
    echo "$(basename "$0"): WARNING: could not install $what from npm" >&2
    return 1
  fi
}
