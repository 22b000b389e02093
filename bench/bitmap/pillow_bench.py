"""Pillow decoding BMP files to RGB, timed inside Python around the decode alone: the file read
whole, as the other decoders are given it, then decoded (the interpreter's start is left out).

    pillow_bench.py REPS FILE...   prints, per file and repetition: milliseconds and the CRC-32
                                   of the RGB rows, or "refused"
    pillow_bench.py -1 FILE        one decode: milliseconds and its minor page faults
"""
import io
import resource
import sys
import time
import zlib

from PIL import Image


def read(path):
    with open(path, "rb") as f:
        return f.read()


def decode(path):
    image = Image.open(io.BytesIO(read(path)))
    image.load()
    return image if image.mode == "RGB" else image.convert("RGB")


def first(path):
    read(path)  # the file in the page cache, as for the other decoders
    before = resource.getrusage(resource.RUSAGE_SELF).ru_minflt
    start = time.perf_counter()
    decode(path)
    elapsed = (time.perf_counter() - start) * 1000
    faults = resource.getrusage(resource.RUSAGE_SELF).ru_minflt - before
    print(f"{elapsed:.3f} {faults}", flush=True)


def main():
    reps = int(sys.argv[1])
    if reps < 0:
        first(sys.argv[2])
        return
    for path in sys.argv[2:]:
        for _ in range(reps):
            try:
                start = time.perf_counter()
                image = decode(path)
                elapsed = (time.perf_counter() - start) * 1000
            except Exception:  # a refusal, as the other decoders report it
                print("refused", flush=True)
                continue
            print(f"{elapsed:.3f} {zlib.crc32(image.tobytes()) & 0xFFFFFFFF}", flush=True)
            del image


if __name__ == "__main__":
    main()
