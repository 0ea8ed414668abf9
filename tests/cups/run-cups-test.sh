#!/usr/bin/env bash
# End to end through a real spooler: the program's print command sends a page
# to a cups-pdf queue; the PDF that comes out must have the template's size
# and carry the values. Runs as root (as CI does). Starts cupsd only when none
# runs and stops only what it started.
#   run-cups-test.sh PATH/TO/cups_print
set -uo pipefail

printer=Qm418TestPdf
cups_print=${1:?usage: run-cups-test.sh PATH/TO/cups_print}
wait_seconds=60
started_pid=
queue_added=

fail() { echo "FAIL: $*" >&2; exit 1; }

cleanup() {
  [ -n "$queue_added" ] && lpadmin -x "$printer" 2>/dev/null
  if [ -n "$started_pid" ]; then
    kill "$started_pid" 2>/dev/null
    wait "$started_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "must run as root (it adds a print queue)"
for package in cups printer-driver-cups-pdf poppler-utils; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    fail "package $package is not installed; ./setup.sh installs it"
done

# Only the local scheduler is spoken to.
unset CUPS_SERVER
# lpstat -r exits 0 either way; its text tells.
scheduler_running() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }
if ! scheduler_running; then
  /usr/sbin/cupsd -f &
  started_pid=$!
  for _ in $(seq "$wait_seconds"); do
    scheduler_running && break
    sleep 1
  done
  scheduler_running || fail "cupsd did not start within ${wait_seconds}s"
fi

ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt\.ppd/ {print $1; exit}')
[ -n "$ppd" ] || ppd=$(lpinfo -m 2>/dev/null | awk 'tolower($0) ~ /cups-pdf/ {print $1; exit}')
[ -n "$ppd" ] || fail "no cups-pdf driver found by lpinfo -m"
lpadmin -p "$printer" -E -v cups-pdf:/ -m "$ppd" || fail "cannot add queue $printer"
queue_added=1

# Where cups-pdf writes: its "Out" setting, ${HOME} being the job owner's home.
out=$(awk '$1 == "Out" {print $2}' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
out=${out:-/var/spool/cups-pdf/\${USER\}}
out=${out//\$\{HOME\}/$HOME}
out=${out//\$\{USER\}/$(id -un)}
mkdir -p "$out"
marker=$(mktemp)

report=$(QT_QPA_PLATFORM=offscreen "$cups_print" "$printer") || fail "printing through the program failed"
read -r _ width height <<<"$(grep '^size ' <<<"$report")"
[ -n "${width:-}" ] || fail "cups_print reported no size"

pdf=
for _ in $(seq "$wait_seconds"); do
  pdf=$(find "$out" /var/spool/cups-pdf -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1)
  [ -n "$pdf" ] && break
  sleep 1
done
rm -f "$marker"
[ -n "$pdf" ] || fail "no PDF from cups-pdf within ${wait_seconds}s (looked in $out)"
sleep 1

# Qt hands the spooler a PDF in whole points: half a point on top of the
# tenth of a millimetre the paper form is rounded to.
read -r pw ph < <(pdfinfo "$pdf" | awk '/^Page size:/ {print $3, $5}')
awk -v pw="$pw" -v ph="$ph" -v w="$width" -v h="$height" 'BEGIN {
  mmw = pw * 25.4 / 72; mmh = ph * 25.4 / 72; tol = 0.1 + 25.4 / 144
  d1 = mmw - w; d2 = mmh - h
  if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2
  if (d1 > tol || d2 > tol) { printf "page %.2f x %.2f mm, template %s x %s mm\n", mmw, mmh, w, h; exit 1 }
}' || fail "page size of $pdf differs from the template"

# The spooler's PostScript leg drops the fonts' text mapping, so the values
# are looked for as ink in their boxes, rendered at 72 dots per inch (a point
# a pixel).
inked() {  # LEFT TOP WIDTH HEIGHT in mm: exit 0 when the box holds ink
  local x y w h crop
  read -r x y w h < <(awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" \
    'BEGIN { k = 72 / 25.4; printf "%d %d %d %d\n", l * k, t * k, w * k, h * k }')
  crop=$(mktemp -d)
  pdftoppm -r 72 -gray -x "$x" -y "$y" -W "$w" -H "$h" -singlefile "$pdf" "$crop/box" 2>/dev/null || return 2
  tail -c "$((w * h))" "$crop/box.pgm" | od -An -tu1 -v | tr -s ' ' '\n' | awk 'NF && $1 < 128 { found = 1 } END { exit !found }'
  local status=$?
  rm -rf "$crop"
  return $status
}
while read -r _ box; do
  inked $box || fail "no value printed in the box $box mm of $pdf"
done < <(grep '^value ' <<<"$report")
while read -r _ box; do
  ! inked $box || fail "ink where nothing was printed, box $box mm of $pdf"
done < <(grep '^blank ' <<<"$report")
rm -f "$pdf"
echo "PASS: $printer printed ${width} x ${height} mm with its values"
