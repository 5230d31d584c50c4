#!/bin/bash
# SPDX-License-Identifier: MIT
# korvena-cli on label pictures, as a user and a script meet it: a picture told from a text by
# its first bytes, mentions with their boxes, pictures in argument order whatever -j, a picture
# too unclear to read, and a build that reads no pictures.
# Usage: pictures.sh PROGRAM CASE [CONVERT]   (ImageMagick's convert renders the labels)
convert=${3:-convert}
. "$(dirname "$0")/common.sh"

# label FILE LINE...: a plain label, DejaVu Sans of x-height about 15 pixels, black on white.
label() {
    local file=$1
    shift
    local lines=()
    for line in "$@"; do lines+=("label:$line"); done
    "$convert" -background white -fill black -font DejaVu-Sans -pointsize 28 \
        '(' -gravity West "${lines[@]}" -append ')' -border 28 "$file" || fail "cannot render $file"
}

case $case_name in
picture_codes)
    label "$work/label.jpg" "Состав: вода, сахар, регулятор" "кислотности (E330), краситель" \
        "(Е-102). Масса нетто 500 г."
    printf 'Ingredients: salt, E211.\n' >"$work/notes.txt"
    run scan --format codes "$work/label.jpg" "$work/notes.txt"
    expect_code 0; expect_out $'330\n102\n211\n'
    # On standard input too, and by its bytes, whatever the file's name says.
    cp "$work/label.jpg" "$work/label.txt"
    "$cli" scan --format codes - <"$work/label.txt" >"$work/stdin" 2>&1
    [ "$(cat "$work/stdin")" = $'330\n102' ] || fail "a picture on standard input gave: $(cat "$work/stdin")"
    # Through a pipe that brings its first bytes alone: it waits for enough of them to decide.
    (head -c 3 "$work/label.jpg"; sleep 0.5; tail -c +4 "$work/label.jpg") |
        "$cli" scan --format codes >"$work/piped" 2>&1
    [ "$(cat "$work/piped")" = $'330\n102' ] || fail "a picture through a slow pipe gave: $(cat "$work/piped")"
    # A picture on a pipe is held to the bound of a picture file: beyond it, too large.
    { cat "$work/label.jpg"; head -c 70M /dev/zero; } | "$cli" scan --format codes >"$work/large" 2>&1
    status=$?
    [ "$status" = 2 ] || fail "a picture too large on a pipe ended with $status"
    grep -q -- "-: cannot be read: the picture is too large" "$work/large" ||
        fail "a picture too large on a pipe gave: $(cat "$work/large")"
    # Without the models, the picture cannot be read, and the message names the package.
    mkdir "$work/models"
    TESSDATA_PREFIX=$work/models run scan --format codes "$work/label.jpg" "$work/notes.txt"
    expect_code 2; expect_out $'211\n'
    expect_err "label.jpg: cannot be read: the recognition model for Russian is missing"
    expect_err "install the package tesseract-ocr-rus"
    # A mention in a picture has a box in the picture and a confidence, no line or column.
    run scan --format jsonl "$work/label.jpg"
    expect_code 0
    size=$("$convert" "$work/label.jpg" -format '%w %h' info:)
    python3 - "$work/out" "$size" <<'PY' || fail "jsonl of a picture: $out"
import json, sys
width, height = map(int, sys.argv[2].split())
mentions = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
assert [m["code"] for m in mentions] == ["330", "102"], mentions
for m in mentions:
    box = m["box"]
    assert "line" not in m and "column" not in m, m
    assert 0 <= box["x"] and box["x"] + box["width"] <= width, m
    assert 0 <= box["y"] and box["y"] + box["height"] <= height, m
    assert 40 <= box["width"] <= 250 and 15 <= box["height"] <= 60, m
    assert 0.5 <= m["confidence"] <= 1, m
    assert m["text"].replace("Е", "E").startswith("E"), m
# E330 stands on the second line, E-102 on the third.
assert mentions[0]["box"]["y"] < mentions[1]["box"]["y"], mentions
PY
    ;;
picture_order)
    # Each picture's mentions come in the order of the arguments, however many are read at once.
    label "$work/a.png" "Состав: консервант E211."
    label "$work/b.png" "Ingredients: water, acid (E330)."
    label "$work/c.png" "Ingredients: colour E102."
    printf 'сахар, E415\n' >"$work/d.txt"
    for jobs in 1 3; do
        run scan -j "$jobs" --format grep --color=never "$work/a.png" "$work/b.png" "$work/d.txt" \
            "$work/c.png"
        expect_code 0
        files=$(printf '%s' "$out" | sed 's/:.*//' | xargs -n1 basename | paste -sd' ')
        [ "$files" = "a.png b.png d.txt c.png" ] || fail "with -j $jobs the files came as: $files"
    done ;;
picture_unclear)
    "$convert" -seed 1 -size 400x300 xc:gray60 -attenuate 2 +noise Random -blur 0x4 "$work/blur.png"
    run scan "$work/blur.png"
    expect_code 3; expect_out ""
    expect_err "blur.png: the picture is too unclear to read; take it closer, with more light"
    # A label without additives is no unclear picture.
    label "$work/plain.png" "Печенье сахарное. Состав: мука," "сахар, масло, соль."
    run scan "$work/plain.png"
    expect_code 1; expect_out ""; expect_no_err
    # Unclear outweighs nothing found, as an unreadable file does; -q answers a mention anyway.
    printf 'E330\n' >"$work/notes.txt"
    run scan --format codes "$work/blur.png" "$work/notes.txt"
    expect_code 3; expect_out $'330\n'
    run scan -q "$work/blur.png" "$work/notes.txt"
    expect_code 0
    run scan -q "$work/blur.png" "$work/plain.png"
    expect_code 3 ;;
no_pictures)
    # A build without Tesseract: a picture is told by its first bytes and refused, texts are read.
    printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\10\6\0\0\0' >"$work/label.png"
    printf 'E330\n' >"$work/notes.txt"
    run scan --format codes "$work/label.png" "$work/notes.txt"
    expect_code 2; expect_out $'330\n'
    expect_err "label.png: this build of korvena-cli reads no pictures" ;;
*)
    echo "no case $case_name"; exit 2 ;;
esac
[ "$failures" = 0 ] || exit 1
echo "$case_name: all checks passed"
