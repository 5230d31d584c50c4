#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Renders label photos as phones take them, for the picture benchmark:
render-photos.py OUTDIR [--count N] [--seed S] [--classes LIST].

The same seed gives the same pictures, byte for byte. OUTDIR/labels.tsv lists each file with
its class and the catalogue codes printed in it (space-separated). Classes:

  crop-easy      x-height 13-20 px, light grounds, turned under 1 degree, JPEG 80-90
  crop-medium    10-15 px, condensed type in half, coloured or light-on-dark grounds (some of
                 them close in brightness to the text), turned 1-5 degrees, perspective, blur
                 0.4-0.9 px, uneven light, noise, two columns in some, JPEG 60-85
  crop-hard      8-10.5 px, condensed type in half, turned 1-9 degrees, perspective, a cylinder
                 curve in a third, glare, blur 0.6-1.3 px, noise, JPEG 45-70
  crop-veryhard  6-8.5 px with strong distortions, hardly readable by eye
  scene-mild-12mp, scene-mild-1.5mp    a whole package photographed: brand, a picture, the
                 ingredient block somewhere on it (x-height 18-34 px at 12 MP, condensed type in
                 a third), a nutrition table, a barcode, a block in another language; 3D tilt, a
                 bottle's curve in some, glare, shadow, defocus, sensor noise, the phone's
                 sharpening, JPEG 55-80. The 1.5 MP pictures are shot from a little farther off.
  scene-harsh-12mp, scene-harsh-1.5mp  the same with smaller type (12-20 px at 12 MP), mostly
                 condensed, stronger tilt and curve, harder light, more defocus and motion blur

The classes are calibrated so that plain `tesseract --psm 3` reads about as much of each as it
reads of a set made independently with the same classes (docs/photos.md).

Sixteen fonts from Debian's fonts-dejavu, fonts-liberation, fonts-urw-base35 and fonts-noto
(bold, condensed and capitals among them). Needs python3-pil and python3-numpy.
"""
import argparse
import io
import math
import os
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_FILES = [
    "dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf", "dejavu/DejaVuSansCondensed.ttf",
    "dejavu/DejaVuSansCondensed-Bold.ttf", "dejavu/DejaVuSerif.ttf",
    "dejavu/DejaVuSerifCondensed.ttf", "liberation/LiberationSans-Regular.ttf",
    "liberation/LiberationSans-Bold.ttf", "liberation/LiberationSansNarrow-Regular.ttf",
    "liberation/LiberationSansNarrow-Bold.ttf", "liberation/LiberationSerif-Regular.ttf",
    "noto/NotoSans-Regular.ttf", "noto/NotoSans-Bold.ttf", "noto/NotoSerif-Regular.ttf",
]
OTF_FILES = ["NimbusSansNarrow-Regular.otf", "URWGothic-Book.otf"]
CONDENSED = {"dejavu/DejaVuSansCondensed.ttf", "dejavu/DejaVuSansCondensed-Bold.ttf",
             "liberation/LiberationSansNarrow-Regular.ttf",
             "liberation/LiberationSansNarrow-Bold.ttf", "NimbusSansNarrow-Regular.otf"}


def font_paths():
    paths = ["/usr/share/fonts/truetype/" + f for f in FONT_FILES]
    paths += ["/usr/share/fonts/opentype/urw-base35/" + f for f in OTF_FILES]
    missing = [p for p in paths if not os.path.exists(p)]
    if missing:
        raise SystemExit("missing fonts (packaging/install-deps --bench): " + " ".join(missing))
    return paths


CODES = ([str(n) for n in range(100, 182)] + [str(n) for n in range(200, 300)]
         + [str(n) for n in range(300, 700)] + [str(n) for n in range(900, 1000)]
         + ["160d", "1105", "1503", "1521"])

# Label languages: the heading, some ingredients and roles. Codes are printed the same in all.
LANGUAGES = {
    "ru": ("Состав", ["сахар", "вода питьевая", "мука пшеничная", "соль", "масло подсолнечное",
                      "крахмал картофельный", "молоко сухое обезжиренное",
                      "ароматизатор идентичный натуральному", "яичный порошок",
                      "какао-порошок", "сыворотка молочная", "глюкозный сироп"],
           ["регулятор кислотности", "консервант", "краситель", "эмульгатор", "стабилизатор",
            "антиокислитель", "загуститель", "усилитель вкуса и аромата"]),
    "en": ("Ingredients", ["sugar", "water", "wheat flour", "salt", "sunflower oil",
                           "potato starch", "skimmed milk powder", "natural flavouring",
                           "egg powder", "cocoa powder", "whey powder", "glucose syrup"],
           ["acidity regulator", "preservative", "colour", "emulsifier", "stabiliser",
            "antioxidant", "thickener", "flavour enhancer"]),
    "de": ("Zutaten", ["Zucker", "Wasser", "Weizenmehl", "Salz", "Sonnenblumenöl",
                       "Kartoffelstärke", "Magermilchpulver", "natürliches Aroma"],
           ["Säureregulator", "Konservierungsstoff", "Farbstoff", "Emulgator", "Stabilisator",
            "Antioxidationsmittel", "Verdickungsmittel", "Geschmacksverstärker"]),
    "uk": ("Склад", ["цукор", "вода питна", "борошно пшеничне", "сіль", "олія соняшникова",
                     "крохмаль картопляний", "молоко сухе знежирене"],
           ["регулятор кислотності", "консервант", "барвник", "емульгатор", "стабілізатор",
            "антиоксидант", "загусник"]),
    "kk": ("Құрамы", ["қант", "ауыз су", "бидай ұны", "тұз", "күнбағыс майы"],
           ["қышқылдық реттегіш", "консервант", "бояғыш", "эмульгатор", "тұрақтандырғыш"]),
    "pl": ("Skład", ["cukier", "woda", "mąka pszenna", "sól", "olej słonecznikowy",
                     "skrobia ziemniaczana"],
           ["regulator kwasowości", "konserwant", "barwnik", "emulgator", "stabilizator",
            "przeciwutleniacz"]),
    "fr": ("Ingrédients", ["sucre", "eau", "farine de blé", "sel", "huile de tournesol",
                           "amidon de pomme de terre"],
           ["correcteur d'acidité", "conservateur", "colorant", "émulsifiant", "stabilisant",
            "antioxydant"]),
}
DISTRACTORS = ["Net weight 500 g", "Масса нетто 450 г", "Per 100 g: protein 6.2 g",
               "Энергетическая ценность 1550 кДж / 370 ккал", "Vitamin E 100 mg",
               "Хранить при температуре от +2 до +6 °C", "ГОСТ 31450-2013", "Best before 12.2027",
               "Store below 25 °C", "Lot 2417 B"]
BRANDS = ["MORELLA", "Вкусняшка", "GOLDEN FIELD", "Дар полей", "NORDIKA", "Happy Crunch",
          "Солнечный день", "BRIO"]


def mention(rng, code, language):
    cyrillic = language in ("ru", "uk", "kk")
    prefix = "Е" if cyrillic and rng.random() < 0.7 else "E"
    text = prefix + rng.choice(["", "", "", "-", " "]) + code
    if cyrillic and code[-1] in "ac":
        text = text[:-1] + {"a": "а", "c": "с"}[code[-1]]
    return text


def ingredient_text(rng, language, codes, used):
    """One language's ingredient list; the codes it prints are appended to `codes`."""
    heading, words, roles = LANGUAGES[language]
    parts = []
    for _ in range(rng.randint(5, 9)):
        if rng.random() < 0.5:
            group = []
            for _ in range(rng.randint(1, 3)):
                code = rng.choice([c for c in CODES if c not in used])
                used.add(code)
                codes.append(code)
                group.append(mention(rng, code, language))
            parts.append(rng.choice(roles) + " (" + ", ".join(group) + ")")
        else:
            parts.append(rng.choice(words))
    if not codes:
        code = rng.choice(CODES)
        used.add(code)
        codes.append(code)
        parts.append(rng.choice(roles) + " " + mention(rng, code, language))
    if rng.random() < 0.15:
        heading = heading.upper()
    return heading + ": " + ", ".join(parts) + ". " + rng.choice(DISTRACTORS) + "."


def sized_font(path, xheight):
    """The font at the size whose x-height comes to `xheight` pixels."""
    probe = ImageFont.truetype(path, 100)
    box = probe.getbbox("x")
    share = (box[3] - box[1]) / 100
    return ImageFont.truetype(path, max(4, round(xheight / share)))


def wrap(draw, text, font, width):
    lines, line = [], ""
    for word in text.split(" "):
        trial = (line + " " + word).strip()
        if line and draw.textlength(trial, font=font) > width:
            lines.append(line)
            line = word
        else:
            line = trial
    if line:
        lines.append(line)
    return lines


def text_block(draw, xy, text, font, width, fill, leading=1.25, columns=1, gap=0):
    """Draws wrapped text from `xy`; the height it took."""
    size = font.size
    column_width = (width - gap * (columns - 1)) // columns
    lines = wrap(draw, text, font, column_width)
    per_column = math.ceil(len(lines) / columns)
    x, y = xy
    for k, line in enumerate(lines):
        column, row = divmod(k, per_column)
        draw.text((x + column * (column_width + gap), y + row * size * leading), line,
                  font=font, fill=fill)
    return int(per_column * size * leading + size * 0.4)


def light_pair(rng, kind, muted=False):
    """Text and ground colours; `muted` adds grounds whose brightness is close to the text's."""
    if kind == "light":
        return rng.choice([((20, 20, 20), (250, 250, 248)), ((30, 30, 60), (240, 236, 220)),
                           ((40, 20, 10), (235, 245, 235))])
    pairs = [((25, 35, 110), (255, 243, 196)), ((120, 16, 16), (232, 244, 224)),
             ((250, 250, 250), (32, 58, 107)), ((240, 240, 240), (59, 42, 26)),
             ((0, 0, 0), (255, 213, 79)), ((255, 255, 255), (200, 30, 40)),
             ((255, 240, 200), (30, 110, 50))]
    if muted and rng.random() < 0.7:
        pairs = [((255, 232, 150), (190, 70, 40)), ((240, 240, 240), (96, 132, 170)),
                 ((250, 250, 250), (226, 122, 34)), ((36, 70, 36), (150, 200, 120))]
    return rng.choice(pairs)


# Effects on numpy pictures (float32, H x W x 3, 0-255).

def perspective(img, rng, strength, fill):
    """Seen from the side: the corners moved by up to `strength` of the size."""
    w, h = img.size
    d = lambda n: rng.uniform(-strength, strength) * n
    src = [(d(w), d(h)), (w + d(w), d(h)), (w + d(w), h + d(h)), (d(w), h + d(h))]
    dst = [(0, 0), (w, 0), (w, h), (0, h)]
    matrix = []
    for (x, y), (u, v) in zip(dst, src):
        matrix.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        matrix.append([0, 0, 0, x, y, 1, -v * x, -v * y])
    coeffs = np.linalg.solve(np.array(matrix, float), np.array(sum(map(list, src), []), float))
    return img.transform((w, h), Image.Transform.PERSPECTIVE, tuple(coeffs),
                         Image.Resampling.BICUBIC, fillcolor=fill)


def cylinder(arr, rng, strength):
    """A label on a bottle: columns squeezed towards the edges, lines bowed."""
    h, w = arr.shape[:2]
    xs = np.linspace(-1, 1, w)
    theta = xs * strength  # the angle on the bottle each column shows
    source_x = (np.sin(theta) / math.sin(strength) + 1) / 2 * (w - 1)
    bow = rng.uniform(0.01, 0.04) * h * (1 - np.cos(theta)) / (1 - math.cos(strength))
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    sx = source_x[None, :].repeat(h, 0)
    sy = yy - bow[None, :]
    out = sample(arr, sx, sy)
    shade = 0.75 + 0.25 * np.cos(theta)  # the sides turn away from the light
    return out * shade[None, :, None]


def sample(arr, sx, sy):
    h, w = arr.shape[:2]
    x0 = np.clip(np.floor(sx).astype(int), 0, w - 2)
    y0 = np.clip(np.floor(sy).astype(int), 0, h - 2)
    fx = np.clip(sx - x0, 0, 1)[..., None]
    fy = np.clip(sy - y0, 0, 1)[..., None]
    top = arr[y0, x0] * (1 - fx) + arr[y0, x0 + 1] * fx
    bottom = arr[y0 + 1, x0] * (1 - fx) + arr[y0 + 1, x0 + 1] * fx
    return top * (1 - fy) + bottom * fy


def glare(arr, rng, strength):
    h, w = arr.shape[:2]
    cx, cy = rng.uniform(0.1, 0.9) * w, rng.uniform(0.1, 0.9) * h
    rx, ry = rng.uniform(0.08, 0.3) * w, rng.uniform(0.05, 0.2) * h
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    spot = np.exp(-(((xx - cx) / rx) ** 2 + ((yy - cy) / ry) ** 2))
    return arr + (255 - arr) * (strength * spot)[..., None]


def shadow(arr, rng, strength):
    """Uneven light: a soft gradient from one side, sometimes a hand's shadow edge."""
    h, w = arr.shape[:2]
    angle = rng.uniform(0, 2 * math.pi)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    t = ((xx / w - 0.5) * math.cos(angle) + (yy / h - 0.5) * math.sin(angle)) + 0.5
    edge = rng.uniform(0.3, 0.8)
    soft = rng.uniform(0.05, 0.3)
    dark = 1 / (1 + np.exp(-(t - edge) / soft))
    return arr * (1 - strength * dark)[..., None]


def motion_blur(img, rng, length):
    size = max(3, int(length) | 1)
    kernel = np.zeros((size, size), float)
    angle = rng.uniform(0, math.pi)
    for k in range(size * 3):
        t = k / (size * 3 - 1) - 0.5
        x = int(round(size // 2 + t * (size - 1) * math.cos(angle)))
        y = int(round(size // 2 + t * (size - 1) * math.sin(angle)))
        kernel[y, x] = 1
    kernel /= kernel.sum()
    if size > 5:  # PIL's kernels stop at 5 x 5: blur in steps of them
        steps = max(1, round(length / 4))
        result = img
        small = motion_blur_kernel(angle)
        for _ in range(steps):
            result = result.filter(small)
        return result
    return img.filter(ImageFilter.Kernel((size, size), kernel.flatten().tolist(), 1))


def motion_blur_kernel(angle):
    kernel = np.zeros((5, 5), float)
    for k in range(15):
        t = k / 14 - 0.5
        kernel[int(round(2 + t * 4 * math.sin(angle))), int(round(2 + t * 4 * math.cos(angle)))] = 1
    kernel /= kernel.sum()
    return ImageFilter.Kernel((5, 5), kernel.flatten().tolist(), 1)


def camera(img, rng, blur, motion, noise, sharpen, quality, sensor_scale=1.0):
    """What the phone does last: optics, the sensor's noise, sharpening, JPEG."""
    if blur > 0:
        img = img.filter(ImageFilter.GaussianBlur(blur))
    if motion > 0:
        img = motion_blur(img, rng, motion)
    arr = np.asarray(img, dtype=np.float32)
    if noise > 0:
        nrng = np.random.default_rng(rng.getrandbits(32))
        luma = nrng.normal(0, noise, arr.shape[:2])[..., None]
        chroma = nrng.normal(0, noise * 0.5, arr.shape)
        arr = arr + luma + chroma
    img = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8))
    if sharpen:
        img = img.filter(ImageFilter.UnsharpMask(radius=1.5 * sensor_scale, percent=sharpen,
                                                 threshold=2))
    out = io.BytesIO()
    img.save(out, "JPEG", quality=quality)
    return out.getvalue()


def crop(rng, fonts, difficulty):
    """A label's ingredient block, cut close: (JPEG bytes, codes)."""
    language = rng.choice(["ru", "ru", "en", "en", "de", "uk", "pl"])
    codes = []
    text = ingredient_text(rng, language, codes, set())
    condensed = [f for f in fonts if any(f.endswith(c) for c in CONDENSED)]
    narrow = {"easy": 0, "medium": 0.7, "hard": 0.5, "veryhard": 0.6}[difficulty]
    path = rng.choice(condensed if rng.random() < narrow else fonts)
    xheight = {"easy": (13, 20), "medium": (10, 15), "hard": (8, 10.5), "veryhard": (6, 8.5)}
    font = sized_font(path, rng.uniform(*xheight[difficulty]))
    fg, bg = light_pair(rng, "light" if difficulty in ("easy", "hard") else "colour", True)
    columns = 2 if difficulty == "medium" and rng.random() < 0.5 else 1
    width = int(font.size * rng.uniform(16, 26) * columns)
    probe = ImageDraw.Draw(Image.new("RGB", (10, 10)))
    lines = len(wrap(probe, text, font, width // columns)) / columns + 2
    margin = font.size * 2
    img = Image.new("RGB", (width + 2 * margin, int(lines * font.size * 1.3) + 2 * margin), bg)
    text_block(ImageDraw.Draw(img), (margin, margin), text, font, width, fg, columns=columns,
               gap=font.size * 2)
    turn = {"easy": 0.9, "medium": 5, "hard": 9, "veryhard": 15}[difficulty]
    low = {"easy": 0, "medium": 1, "hard": 1, "veryhard": 4}[difficulty]
    img = img.rotate(rng.choice([-1, 1]) * rng.uniform(low, turn), Image.Resampling.BICUBIC,
                     expand=True, fillcolor=bg)
    if difficulty != "easy":
        img = perspective(img, rng, {"medium": 0.05, "hard": 0.05, "veryhard": 0.08}[difficulty],
                          bg)
    arr = np.asarray(img, dtype=np.float32)
    if difficulty in ("hard", "veryhard") and rng.random() < (0.33 if difficulty == "hard" else 0.6):
        arr = cylinder(arr, rng, rng.uniform(0.6, 1.1))
    if difficulty != "easy":
        arr = shadow(arr, rng, rng.uniform(0.3, 0.6 if difficulty == "medium" else 0.55))
    if difficulty in ("hard", "veryhard"):
        arr = glare(arr, rng, rng.uniform(0.4, 0.8))
    img = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8))
    blur = {"easy": 0, "medium": (0.4, 0.9), "hard": (0.6, 1.3), "veryhard": (1.0, 1.6)}
    noise = {"easy": 0, "medium": (4, 8), "hard": (4, 9), "veryhard": (8, 14)}
    quality = {"easy": (80, 90), "medium": (60, 85), "hard": (45, 70), "veryhard": (40, 60)}
    pick = lambda v: rng.uniform(*v) if isinstance(v, tuple) else v
    data = camera(img, rng, pick(blur[difficulty]),
                  rng.uniform(2, 4) if difficulty == "veryhard" else 0, pick(noise[difficulty]),
                  0, rng.randint(*quality[difficulty]))
    return data, codes


def barcode(draw, rng, x, y, w, h):
    draw.rectangle([x, y, x + w, y + h], fill=(255, 255, 255))
    at = x + w * 0.05
    while at < x + w * 0.95:
        bar = rng.choice([1, 1, 2, 3]) * w / 120
        draw.rectangle([at, y + h * 0.05, at + bar, y + h * 0.8], fill=(0, 0, 0))
        at += bar + rng.choice([1, 2, 3]) * w / 120
    digits = "".join(str(rng.randint(0, 9)) for _ in range(13))
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", int(h * 0.13))
    draw.text((x + w * 0.1, y + h * 0.82), digits, font=font, fill=(0, 0, 0))


def package(rng, fonts, harsh):
    """The front or back of a package, flat: (picture, codes)."""
    W, H = rng.choice([(2400, 3200), (3000, 2400), (2600, 2600)])
    ground = tuple(rng.randint(0, 255) for _ in range(3))
    img = Image.new("RGB", (W, H), ground)
    draw = ImageDraw.Draw(img)
    # The brand and a picture of the food: big shapes and colour.
    for _ in range(rng.randint(4, 9)):
        colour = tuple(rng.randint(0, 255) for _ in range(3))
        x, y, r = rng.uniform(0, W), rng.uniform(0, H * 0.5), rng.uniform(0.05, 0.25) * W
        draw.ellipse([x - r, y - r * rng.uniform(0.5, 1.5), x + r, y + r], fill=colour)
    brand_font = ImageFont.truetype(rng.choice(fonts), int(W * rng.uniform(0.06, 0.1)))
    draw.text((W * rng.uniform(0.03, 0.2), H * rng.uniform(0.02, 0.1)), rng.choice(BRANDS),
              font=brand_font, fill=tuple(rng.randint(0, 255) for _ in range(3)))
    # The ingredient block, on a light panel or straight on the ground.
    codes, used = [], set()
    language = rng.choice(["ru", "ru", "ru", "en", "en", "de", "uk", "kk", "pl", "fr"])
    text = ingredient_text(rng, language, codes, used)
    xheight = rng.uniform(12, 20) if harsh else rng.uniform(18, 34)  # at 12 MP, as shot
    condensed = [f for f in fonts if any(f.endswith(c) for c in CONDENSED)]
    path = rng.choice(condensed if rng.random() < (0.8 if harsh else 0.3) else fonts)
    # The package is drawn at 4000 px across the photo's width, about; keep the x-height so.
    to_photo = 4000 / (max(W, H) * 1.25)
    font = sized_font(path, xheight / to_photo)
    panel = rng.random() < 0.6
    if panel:
        fg, bg = light_pair(rng, "light")
    else:
        fg, bg = light_pair(rng, "colour")
    columns = 2 if rng.random() < 0.25 else 1
    bw = int(W * rng.uniform(0.45, 0.8))
    bx = int(rng.uniform(0.03, 0.97) * (W - bw))
    by = int(H * rng.uniform(0.35, 0.55))
    probe = wrap(draw, text, font, (bw - font.size * 2 * (columns - 1)) // columns)
    bh = int((math.ceil(len(probe) / columns) + 1.5) * font.size * 1.25)
    draw.rectangle([bx - font.size, by - font.size, bx + bw + font.size, by + bh], fill=bg)
    used_h = text_block(draw, (bx, by), text, font, bw, fg, columns=columns, gap=font.size * 2)
    # A nutrition table and a block in another language (with its own codes) below it.
    y = by + max(bh, used_h) + font.size * 2
    small = sized_font(rng.choice(fonts), xheight / to_photo * 0.9)
    rows = ["Пищевая ценность / Nutrition per 100 g", "Белки / Protein 6,2 g",
            "Жиры / Fat 12,5 g", "Углеводы / Carbohydrate 61 g",
            "Энергетическая ценность / Energy 1550 kJ / 370 kcal"]
    tx = int(rng.uniform(0.03, 0.4) * W)
    if y + len(rows) * small.size * 1.5 < H * 0.95:
        draw.rectangle([tx - small.size, y - small.size // 2, tx + small.size * 24,
                        y + len(rows) * small.size * 1.5], fill=(255, 255, 255),
                       outline=(0, 0, 0), width=max(1, small.size // 10))
        for k, row in enumerate(rows):
            draw.text((tx, y + k * small.size * 1.5), row, font=small, fill=(0, 0, 0))
        y += int(len(rows) * small.size * 1.5 + small.size * 2)
    if rng.random() < 0.5 and y < H * 0.8:
        other = rng.choice([l for l in LANGUAGES if l != language])
        more = []
        other_text = ingredient_text(rng, other, more, used)
        ox = int(rng.uniform(0.03, 0.3) * W)
        h = text_block(draw, (ox, y), other_text, small, int(W * 0.6), fg if panel else
                       (255, 255, 255) if sum(ground) < 380 else (0, 0, 0))
        if y + h < H:
            codes += more
        else:  # it ran off the package: what it printed is not all there
            draw.rectangle([0, y - small.size, W, H], fill=ground)
    barcode(draw, rng, int(W * rng.uniform(0.55, 0.75)), int(H * 0.8), int(W * 0.22),
            int(H * 0.12))
    return img, codes


def scene(rng, fonts, harsh, megapixels):
    """A package photographed on a table: (JPEG bytes, codes)."""
    flat, codes = package(rng, fonts, harsh)
    PW, PH = 4000, 3000
    if rng.random() < 0.3:
        PW, PH = PH, PW  # held upright
    arr = np.asarray(flat, dtype=np.float32)
    if rng.random() < (0.5 if harsh else 0.3):  # a bottle, or crumpled foil
        arr = cylinder(arr, rng, rng.uniform(0.8, 1.2) if harsh else rng.uniform(0.4, 0.8))
    flat = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8))
    table = tuple(rng.randint(60, 200) for _ in range(3))
    photo = Image.new("RGB", (PW, PH), table)
    # Pictures sent at 1.5 MP are more often shot from farther off, the package smaller in them.
    scale = 4000 / (max(flat.size) * 1.25) * (rng.uniform(0.9, 1.1) if megapixels >= 12
                                              else rng.uniform(0.85, 1.0))
    flat = flat.resize((int(flat.width * scale), int(flat.height * scale)),
                       Image.Resampling.LANCZOS)
    flat = flat.rotate(rng.uniform(-8, 8) if not harsh else rng.uniform(-20, 20),
                       Image.Resampling.BICUBIC, expand=True, fillcolor=table)
    photo.paste(flat, (int((PW - flat.width) * rng.uniform(0.2, 0.8)),
                       int((PH - flat.height) * rng.uniform(0.2, 0.8))))
    photo = perspective(photo, rng, 0.12 if harsh else 0.06, table)
    arr = np.asarray(photo, dtype=np.float32)
    arr = shadow(arr, rng, rng.uniform(0.3, 0.6) if harsh else rng.uniform(0.1, 0.35))
    if rng.random() < (0.8 if harsh else 0.5):
        arr = glare(arr, rng, rng.uniform(0.5, 0.9) if harsh else rng.uniform(0.3, 0.6))
    photo = Image.fromarray(np.clip(arr, 0, 255).astype(np.uint8))
    sensor = 1.0
    if megapixels < 12:
        sensor = math.sqrt(megapixels / 12)
        photo = photo.resize((int(PW * sensor), int(PH * sensor)), Image.Resampling.LANCZOS)
    defocus = (rng.uniform(1.5, 2.8) if harsh else rng.uniform(0.4, 1.2)) * sensor
    motion = (rng.uniform(3, 7) if harsh and rng.random() < 0.7 else 0) * sensor
    # At full size the phone's noise reduction has had its go; the sensor's own pixels are seen
    # at the smaller sizes.
    if harsh:
        noise = rng.uniform(6, 12)
    else:
        noise = rng.uniform(1.2, 3.6) if megapixels >= 12 else rng.uniform(2, 6)
    data = camera(photo, rng, defocus, motion, noise, rng.randint(60, 160), rng.randint(55, 80),
                  sensor)
    return data, codes


CLASSES = ["crop-easy", "crop-medium", "crop-hard", "crop-veryhard", "scene-mild-12mp",
           "scene-mild-1.5mp", "scene-harsh-12mp", "scene-harsh-1.5mp"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir")
    parser.add_argument("--count", type=int, default=10, help="pictures per class")
    parser.add_argument("--seed", type=int, default=23)
    parser.add_argument("--classes", default=",".join(CLASSES),
                        help="comma-separated, of " + " ".join(CLASSES))
    arguments = parser.parse_args()
    fonts = font_paths()
    os.makedirs(arguments.outdir, exist_ok=True)
    with open(os.path.join(arguments.outdir, "labels.tsv"), "w", encoding="utf-8") as listing:
        for kind in arguments.classes.split(","):
            if kind not in CLASSES:
                raise SystemExit("no class " + kind)
            for k in range(arguments.count):
                # Each picture's own generator: a class or count changed leaves the others.
                rng = random.Random("%d/%s/%d" % (arguments.seed, kind, k))
                if kind.startswith("crop-"):
                    data, codes = crop(rng, fonts, kind[5:])
                else:
                    data, codes = scene(rng, fonts, "harsh" in kind,
                                        12 if kind.endswith("-12mp") else 1.5)
                name = "%s-%02d.jpg" % (kind, k)
                with open(os.path.join(arguments.outdir, name), "wb") as out:
                    out.write(data)
                listing.write("%s\t%s\t%s\n" % (name, kind, " ".join(codes)))


if __name__ == "__main__":
    main()
