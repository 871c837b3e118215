# Sourced by the scripts that build: the parallel jobs in $jobs, from JOBS
# (default: all cores); anything but a positive number ends the script.
jobs=${JOBS:-$(nproc)}
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || {
  echo "scripts/$(basename "$0"): JOBS must be a positive number, not '$jobs'" >&2
  exit 2
}
