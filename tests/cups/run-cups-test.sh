#!/usr/bin/env bash
# End to end through a real spooler, on two cups-pdf queues (Linux-only):
# - one as cups-pdf comes, printable to the paper's edge: the program's print
#   command sends a page; the PDF that comes out must have the template's
#   size and carry the values where the default offsets put them; once the
#   offsets measured on its calibration page are entered, it prints the
#   yardstick: everything at its place;
# - one whose PPD declares hard margins, as most laser and inkjet printers
#   have: the calibration page's square must sit fully visible at the
#   margins, and once the margins measured on it are entered as offsets,
#   every value must land within one device pixel of the yardstick.
# Both calibrate on the template's paper, a custom size, as the clerk does
# with the template shown.
# Runs as root (as CI does). Starts cupsd only when none runs and stops only
# what it started.
#   run-cups-test.sh PATH/TO/cups_print
set -uo pipefail

plain=Qm418TestPdf
margined=Qm418TestMargins
# The margined printer's hard margins in points, left bottom right top, all
# different so that a swapped side shows.
margin_left=17 margin_bottom=19 margin_right=13 margin_top=25
cups_print=${1:?usage: run-cups-test.sh PATH/TO/cups_print}
wait_seconds=60
# Ink is looked for at 600 dots per inch.
render_dpi=600
started_pid=
queues=()
work=$(mktemp -d)

fail() { echo "FAIL: $*" >&2; exit 1; }

cleanup() {
  for queue in "${queues[@]}"; do lpadmin -x "$queue" 2>/dev/null; done
  if [ -n "$started_pid" ]; then
    kill "$started_pid" 2>/dev/null
    wait "$started_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT

[ "$(id -u)" -eq 0 ] || fail "must run as root (it adds print queues)"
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
lpadmin -p "$plain" -E -v cups-pdf:/ -m "$ppd" || fail "cannot add queue $plain"
queues+=("$plain")

# The margined queue's PPD: the plain queue's with the margins in HWMargins
# (custom paper such as the template's form) and in every ImageableArea
# (lower left and upper right corner, counted from the lower left).
awk -v l="$margin_left" -v b="$margin_bottom" -v r="$margin_right" -v t="$margin_top" '
  /^\*HWMargins:/ { print "*HWMargins: " l " " b " " r " " t; next }
  /^\*ImageableArea / && match($0, /"[0-9. ]+"/) {
    split(substr($0, RSTART + 1, RLENGTH - 2), a, " ")
    printf "%s\"%g %g %g %g\"\n", substr($0, 1, RSTART - 1), a[1] + l, a[2] + b, a[3] - r, a[4] - t
    next
  }
  { print }' "/etc/cups/ppd/$plain.ppd" >"$work/margined.ppd"
grep -q "^\*HWMargins: $margin_left " "$work/margined.ppd" || fail "the cups-pdf PPD has no HWMargins to change"
lpadmin -p "$margined" -E -v cups-pdf:/ -P "$work/margined.ppd" || fail "cannot add queue $margined"
queues+=("$margined")

# Where cups-pdf writes: its "Out" setting, ${HOME} being the job owner's home.
out=$(awk '$1 == "Out" {print $2}' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
out=${out:-/var/spool/cups-pdf/\${USER\}}
out=${out//\$\{HOME\}/$HOME}
out=${out//\$\{USER\}/$(id -un)}
mkdir -p "$out"

# Runs cups_print with the arguments, keeps its report in $report and the PDF
# that cups-pdf makes of the job in $pdf.
print_job() {
  local marker
  marker=$(mktemp)
  report=$(QT_QPA_PLATFORM=offscreen "$cups_print" "$@") || fail "printing through the program failed: $*"
  pdf=
  for _ in $(seq "$wait_seconds"); do
    pdf=$(find "$out" /var/spool/cups-pdf -name '*.pdf' -newer "$marker" 2>/dev/null | head -n 1)
    [ -n "$pdf" ] && break
    sleep 1
  done
  rm -f "$marker"
  [ -n "$pdf" ] || fail "no PDF from cups-pdf within ${wait_seconds}s (looked in $out): $*"
  sleep 1
  mv "$pdf" "$work/job.pdf"
  pdf=$work/job.pdf
}

# The ink in a box of the page: LEFT TOP WIDTH HEIGHT in mm. Prints the
# smallest rectangle holding it, "LEFT TOP RIGHT BOTTOM" in mm, or nothing.
# Ink is what is darker than $ink_level: mid grey for filled shapes, whose
# edges the rendering blurs; any grey at all for lines one printer dot wide.
ink_level=128
ink_box() {
  local x y w h
  read -r x y w h < <(awk -v l="$1" -v t="$2" -v w="$3" -v h="$4" -v d="$render_dpi" \
    'BEGIN { k = d / 25.4; printf "%d %d %d %d\n", l * k, t * k, w * k, h * k }')
  pdftoppm -r "$render_dpi" -gray -x "$x" -y "$y" -W "$w" -H "$h" -singlefile "$pdf" "$work/box" 2>/dev/null ||
    fail "pdftoppm could not render $pdf"
  tail -c "$((w * h))" "$work/box.pgm" | od -An -tu1 -v | tr -s ' ' '\n' |
    awk -v x0="$x" -v y0="$y" -v w="$w" -v d="$render_dpi" -v level="$ink_level" '
      NF { if ($1 < level) { px = n % w; py = int(n / w)
             if (!found || px < l) l = px; if (!found || px > r) r = px
             if (!found || py < t) t = py; if (!found || py > b) b = py; found = 1 }
           n++ }
      END { if (found) { k = 25.4 / d; printf "%.3f %.3f %.3f %.3f\n", (x0 + l) * k, (y0 + t) * k, (x0 + r + 1) * k, (y0 + b + 1) * k } }'
}

inked() { [ -n "$(ink_box "$@")" ]; }

calc() { awk "BEGIN { print $1 }"; }

# Exit 0 when A and B (mm) lie no further apart than TOLERANCE.
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'; }

# One device pixel of the printer and one of the reading, in mm.
tolerance() {
  local pixel
  pixel=$(awk '$1 == "pixel" {print $2}' <<<"$report")
  [ -n "$pixel" ] || fail "cups_print reported no device pixel"
  awk -v p="$pixel" -v d="$render_dpi" 'BEGIN { printf "%.4f\n", p + 25.4 / d }'
}

# Qt hands the spooler a PDF in whole points: half a point on top of the
# tenth of a millimetre the paper form is rounded to.
check_page_size() {
  local width height pw ph
  read -r _ width height <<<"$(grep '^size ' <<<"$report")"
  [ -n "${width:-}" ] || fail "cups_print reported no size"
  read -r pw ph < <(pdfinfo "$pdf" | awk '/^Page size:/ {print $3, $5}')
  awk -v pw="$pw" -v ph="$ph" -v w="$width" -v h="$height" 'BEGIN {
    mmw = pw * 25.4 / 72; mmh = ph * 25.4 / 72; tol = 0.1 + 25.4 / 144
    d1 = mmw - w; d2 = mmh - h
    if (d1 < 0) d1 = -d1; if (d2 < 0) d2 = -d2
    if (d1 > tol || d2 > tol) { printf "page %.2f x %.2f mm, template %s x %s mm\n", mmw, mmh, w, h; exit 1 }
  }' || fail "page size of $pdf differs from the template"
}

# The spooler's PostScript leg drops the fonts' text mapping, so the values
# are looked for as ink in their boxes.
check_texts() {
  local queue=$1 left top width height
  while read -r _ left top width height; do
    inked "$left" "$top" "$width" "$height" || fail "$queue: no value printed in the box $left $top $width $height mm"
  done < <(grep '^value ' <<<"$report")
  while read -r _ left top width height; do
    ! inked "$left" "$top" "$width" "$height" || fail "$queue: ink where nothing was printed, box $left $top mm"
  done < <(grep '^blank ' <<<"$report")
}

# The ink of each black picture, searched for around its place: one line
# "LEFT TOP RIGHT BOTTOM" in mm per picture.
picture_inks() {
  local left top width height
  while read -r _ left top width height; do
    ink_box "$(calc "$left - 3")" "$(calc "$top - 3")" "$(calc "$width + 6")" "$(calc "$height + 6")"
  done < <(grep '^place ' <<<"$report")
}

# Exit 0 when the rectangles of two lists, line by line, have their edges
# within TOLERANCE of each other.
same_rectangles() {
  [ "$(wc -l <<<"$1")" -eq "$(wc -l <<<"$2")" ] &&
    paste -d ' ' <(echo "$1") <(echo "$2") | awk -v t="$3" '
      NF != 8 { exit 1 }
      { for (i = 1; i <= 4; i++) { d = $i - $(i + 4); if (d < 0) d = -d; if (d > t) exit 1 } }'
}

# The plain queue's pictures, roughly at their places (see below); their
# inks are kept in $in_place.
pictures_roughly_in_place() {
  local places
  places=$(awk '$1 == "place" { print $2, $3, $2 + $4, $3 + $5 }' <<<"$report")
  in_place=$(picture_inks)
  same_rectangles "$in_place" "$places" 0.25 ||
    fail "$plain: pictures inked at
$in_place
their places are
$places"
}

# The corner of the calibration square, "LEFT TOP" in mm, found from its
# right and bottom sides, 20 mm away: the corner itself may lie off the paper.
# The first ink on the page tells roughly where the sides are.
square_corner() {
  local near_x near_y right bottom
  read -r near_x near_y _ < <(ink_box 0 0 40 40)
  [ -n "${near_x:-}" ] || return
  read -r _ _ right _ < <(ink_box "$(calc "$near_x + 18")" "$(calc "$near_y + 5")" 4 10)
  read -r _ _ _ bottom < <(ink_box "$(calc "$near_x + 5")" "$(calc "$near_y + 18")" 10 2.1)
  [ -n "${right:-}" ] && [ -n "${bottom:-}" ] && echo "$(calc "$right - 20") $(calc "$bottom - 20")"
}

# --- the plain queue: printable to the edge, so the drawing origin is the
# paper's corner, and values print at their place less the default offsets.
print_job print "$plain"
check_page_size
check_texts "$plain"
# With offsets 0 they print at their own place. The spooler's PostScript leg
# puts pictures on its own 300 dots-per-inch grid, a little off the place
# Qt gave them, so pictures are only roughly at their place.
print_job print "$plain" 0 0
check_texts "$plain"
pictures_roughly_in_place
# The spooler lays Qt's page, sized in whole points, centred on a paper of
# its own sizing, so on a custom paper everything moves by up to half a
# point; the calibration page on that paper shows by how much, as the
# corner of its square (which may then lie just off the paper).
print_job calibrate "$plain"
check_page_size
ink_level=250
read -r shift_x shift_y < <(square_corner)
ink_level=128
[ -n "${shift_y:-}" ] || fail "$plain: no calibration square on the page"
near "$shift_x" 0 0.5 && near "$shift_y" 0 0.5 ||
  fail "$plain: the square's corner is at $shift_x $shift_y mm, not at the paper's corner"
# With the offsets measured there they print at their own place too, the
# spooler's move made good: the pictures printed here are the yardstick for
# the margined printer, calibrated on the same paper.
print_job print "$plain" "$(printf '%.2f' "$shift_x")" "$(printf '%.2f' "$shift_y")"
check_texts "$plain"
pictures_roughly_in_place

# --- the margined queue: calibrate, enter what was measured, print.
mm_of_points() { awk -v p="$1" 'BEGIN { printf "%.3f\n", p * 25.4 / 72 }'; }
want_x=$(mm_of_points "$margin_left")
want_y=$(mm_of_points "$margin_top")
print_job calibrate "$margined"
check_page_size
tol=$(tolerance)
# The clerk's measurement: from the square's top-left corner to the paper's
# left and top edges (the lines of text below start to the right of it). The
# square sits at the margins, moved as the spooler moves everything on this
# paper.
ink_level=250
read -r square_x square_y _ < <(ink_box 0 0 40 40)
[ -n "${square_x:-}" ] || fail "$margined: no calibration square on the page"
want_x=$(calc "$want_x + $shift_x")
want_y=$(calc "$want_y + $shift_y")
near "$square_x" "$want_x" "$tol" && near "$square_y" "$want_y" "$tol" ||
  fail "$margined: the square's corner is at $square_x $square_y mm, the printable area starts at $want_x $want_y mm"
# All four sides are there, 20 mm apart.
read -r _ _ right _ < <(ink_box "$(calc "$square_x + 18")" "$(calc "$square_y + 5")" 4 10)
read -r _ _ _ bottom < <(ink_box "$(calc "$square_x + 5")" "$(calc "$square_y + 18")" 10 2.1)
near "${right:-0}" "$(calc "$square_x + 20")" "$tol" && near "${bottom:-0}" "$(calc "$square_y + 20")" "$tol" ||
  fail "$margined: the square is not 20 mm wide and high: right ${right:-none}, bottom ${bottom:-none} mm"
ink_level=128

offset_x=$(printf '%.2f' "$square_x")
offset_y=$(printf '%.2f' "$square_y")
print_job print "$margined" "$offset_x" "$offset_y"
check_page_size
check_texts "$margined"
inks=$(picture_inks)
same_rectangles "$inks" "$in_place" "$tol" ||
  fail "$margined: with offsets $offset_x $offset_y mm the pictures inked at
$inks
where the printer without margins put them at their places:
$in_place"

echo "PASS: $plain printed with its values; $margined calibrated at $offset_x $offset_y mm printed every value in place"
