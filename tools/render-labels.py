#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Renders label pictures of ingredient lists with ImageMagick and Debian's fonts, for the
picture benchmark: render-labels.py OUTDIR [--count N] [--seed S].

Each difficulty gets N pictures; OUTDIR/labels.tsv lists each file with its difficulty and the
catalogue codes it must give (space-separated, in order of first mention).

  easy    black on white, straight, x-height 13-20 px
  medium  coloured or white on dark, turned 1-5 degrees, slight blur, perspective, two columns
  hard    x-height 8-10 px, turned up to 9 degrees, a bent label, glare, noise, JPEG of
          quality 45-70
  veryhard  x-height 6-8 px, turned up to 15 degrees, motion blur, noise (with --very-hard)
"""
import argparse
import os
import random
import shutil
import subprocess
import textwrap

FONTS = [  # name for ImageMagick, x-height as a share of the point size
    ("DejaVu-Sans", 0.547),
    ("DejaVu-Serif", 0.519),
    ("Liberation-Sans", 0.519),
    ("Liberation-Serif", 0.459),
]

CODES = ([str(n) for n in range(100, 182)] + [str(n) for n in range(200, 300)]
         + [str(n) for n in range(300, 700)] + [str(n) for n in range(900, 1000)]
         + ["160d", "1105", "1503", "1521"])

WORDS_RU = ["сахар", "вода питьевая", "мука пшеничная", "соль", "масло подсолнечное",
            "крахмал картофельный", "молоко сухое обезжиренное", "ароматизатор идентичный "
            "натуральному", "яичный порошок", "какао-порошок", "сыворотка молочная",
            "экстракт солодового ячменя", "дрожжи хлебопекарные", "глюкозный сироп"]
WORDS_EN = ["sugar", "water", "wheat flour", "salt", "sunflower oil", "potato starch",
            "skimmed milk powder", "natural flavouring", "egg powder", "cocoa powder",
            "whey powder", "barley malt extract", "baker's yeast", "glucose syrup"]
ROLES_RU = ["регулятор кислотности", "консервант", "краситель", "эмульгатор", "стабилизатор",
            "антиокислитель", "загуститель", "усилитель вкуса и аромата"]
ROLES_EN = ["acidity regulator", "preservative", "colour", "emulsifier", "stabiliser",
            "antioxidant", "thickener", "flavour enhancer"]
# Words with numbers that name no additive: a reader must not find one in them.
DISTRACTORS_RU = ["Масса нетто 500 г", "℮ 450 г", "Пищевая ценность на 100 г: белки 6,2 г",
                  "Энергетическая ценность 1550 кДж / 370 ккал", "Витамин Е 100 мг",
                  "Хранить при температуре от +2 до +6 °C", "ГОСТ 31450-2013"]
DISTRACTORS_EN = ["Net weight 500 g", "e 250 g", "Per 100 g: protein 6.2 g",
                  "Energy 1550 kJ / 370 kcal", "Vitamin E 400 IU", "Best before 12.2027",
                  "Store below 25 °C"]


def mention(rng, code, russian):
    prefix = ("Е" if russian and rng.random() < 0.7 else "E")
    separator = rng.choice(["", "", "", "-", " "])
    text = prefix + separator + code
    if russian and code[-1].isalpha():
        text = text[:-1] + {"a": "а", "c": "с"}.get(code[-1], code[-1])
    return text


def label_text(rng):
    russian = rng.random() < 0.6
    words, roles = (WORDS_RU, ROLES_RU) if russian else (WORDS_EN, ROLES_EN)
    codes = []
    parts = []
    for _ in range(rng.randint(4, 8)):
        if rng.random() < 0.55:
            group = []
            for _ in range(rng.randint(1, 3)):
                code = rng.choice([c for c in CODES if c not in codes])
                codes.append(code)
                group.append(mention(rng, code, russian))
            parts.append(rng.choice(roles) + " (" + ", ".join(group) + ")")
        else:
            parts.append(rng.choice(words))
    head = "Состав: " if russian else "Ingredients: "
    tail = rng.choice(DISTRACTORS_RU if russian else DISTRACTORS_EN)
    return head + ", ".join(parts) + ". " + tail + ".", codes


def render(convert, rng, difficulty, text, path):
    font, share = rng.choice(FONTS)
    xheight = {"easy": rng.uniform(13, 20), "medium": rng.uniform(11, 17),
               "hard": rng.uniform(8, 10), "veryhard": rng.uniform(6, 8)}[difficulty]
    size = round(xheight / share)
    fg, bg = "black", "white"
    effects = []
    columns = 1
    if difficulty == "medium":
        fg, bg = rng.choice([("#1a237e", "#fff3c4"), ("#7b1010", "#e8f4e0"),
                             ("white", "#203a6b"), ("#f0f0f0", "#3b2a1a"), ("black", "#ffd54f")])
        effects += ["-rotate", "%.1f" % (rng.choice([-1, 1]) * rng.uniform(1, 5))]
        effects += ["-blur", "0x%.2f" % rng.uniform(0.3, 0.9)]
        if rng.random() < 0.4:  # seen from a little to the side
            effects += ["-virtual-pixel", "background", "-distort", "Perspective",
                        "0,0 0,0  100,0 100,%.1f  0,100 0,100  100,100 100,%.1f"
                        % (rng.uniform(-4, 4), 100 + rng.uniform(-4, 4))]
        columns = 2 if rng.random() < 0.4 else 1
    elif difficulty == "hard":
        fg, bg = rng.choice([("black", "white"), ("#202020", "#e8e0d0"), ("#102040", "#f4f4f4")])
        # a bent label: its lines curve
        effects += ["-wave", "%.1fx%d" % (rng.uniform(2, 4), size * rng.randint(30, 60))]
        effects += ["-rotate", "%.1f" % (rng.choice([-1, 1]) * rng.uniform(2, 9))]
        # glare: a soft bright patch over part of the text
        effects += ["(", "+clone", "-alpha", "transparent", "-fill", "rgba(255,255,255,%.2f)"
                    % rng.uniform(0.5, 0.75), "-draw", "ellipse %d,%d %d,%d 0,360" % (
                        size * rng.randint(4, 16), size * rng.randint(2, 6), size * 6, size * 3),
                    "-blur", "0x%d" % (size * 2), ")", "-composite"]
        effects += ["-blur", "0x%.2f" % rng.uniform(0.3, 0.7)]
        effects += ["-attenuate", "%.2f" % rng.uniform(0.5, 0.9), "+noise", "Gaussian"]
    elif difficulty == "veryhard":
        effects += ["-rotate", "%.1f" % (rng.choice([-1, 1]) * rng.uniform(5, 15))]
        effects += ["-motion-blur", "0x%.1f+%d" % (rng.uniform(1.5, 3), rng.randint(0, 180))]
        effects += ["-attenuate", "%.2f" % rng.uniform(0.3, 0.6), "+noise", "Gaussian"]
    base = [convert, "-background", bg, "-fill", fg, "-font", font, "-pointsize", str(size)]
    # Wrapped here, as a narrow label wraps its list, a line at a time (ImageMagick's caption:
    # and label: fail on long texts).
    chars = rng.randint(30, 48) // columns

    def block(piece):
        lines = ["label:" + line for line in textwrap.wrap(piece, chars)]
        return ["(", "-gravity", "West"] + lines + ["-append", ")"]

    if columns == 2:
        words = text.split(" ")
        half = len(words) // 2
        command = base + block(" ".join(words[:half]))
        command += ["(", "-size", "%dx1" % (size * 2), "xc:" + bg, "+size", ")"]
        command += block(" ".join(words[half:])) + ["-gravity", "North", "+append"]
    else:
        command = base + block(text)
    command += ["-bordercolor", bg, "-border", str(size * 2)] + effects
    command += ["-colorspace", "sRGB", "-type", "TrueColor"] if fg != "black" else []
    if path.endswith(".jpg"):
        command += ["-quality", str(rng.randint(45, 70) if "hard" in difficulty else 90)]
    subprocess.run(command + [path], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--count", type=int, default=20, help="pictures per difficulty")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--very-hard", action="store_true", help="very hard pictures as well")
    arguments = parser.parse_args()
    convert = shutil.which("convert-im6.q16") or shutil.which("convert")
    rng = random.Random(arguments.seed)
    os.makedirs(arguments.outdir, exist_ok=True)
    with open(os.path.join(arguments.outdir, "labels.tsv"), "w", encoding="utf-8") as listing:
        for difficulty in ["easy", "medium", "hard"] + (["veryhard"] if arguments.very_hard else []):
            for k in range(arguments.count):
                text, codes = label_text(rng)
                kind = "jpg" if "hard" in difficulty or rng.random() < 0.5 else "png"
                name = "%s-%02d.%s" % (difficulty, k, kind)
                render(convert, rng, difficulty, text, os.path.join(arguments.outdir, name))
                listing.write("%s\t%s\t%s\n" % (name, difficulty, " ".join(codes)))


if __name__ == "__main__":
    main()
