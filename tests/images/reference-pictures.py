#!/usr/bin/env python3
"""Writes the BMP suite's reference PNG pictures as binary PPM files for a build without a PNG
library: reference-pictures.py SUITE OUTPUT (OUTPUT/html/x.png.ppm for SUITE/html/x.png)."""
import pathlib
import sys

from PIL import Image

suite, output = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
lines = (suite / "expected.tsv").read_text().splitlines()[1:]
for png in sorted({line.split()[1] for line in lines if len(line.split()) >= 2}):
    target = output / (png + ".ppm")
    target.parent.mkdir(parents=True, exist_ok=True)
    picture = Image.open(suite / png)
    if picture.mode in ("RGBA", "LA", "PA") or "transparency" in picture.info:
        # Transparent pixels over black, as the PNG reader of the Linux tests gives them.
        rgba = picture.convert("RGBA")
        black = Image.new("RGBA", rgba.size, (0, 0, 0, 255))
        picture = Image.alpha_composite(black, rgba)
    picture.convert("RGB").save(target, format="PPM")
(output / "stamp").write_text("")
