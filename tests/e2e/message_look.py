"""Judges a screenshot (binary PPM) of the message over the window.

The window's background is 0x2D0000 (red 0, green 0, blue 45), the message's
0x005B2E00 (0, 46, 91) drawn at 240/255: blended, (0, 43, 88). The message
must lie wholly on the screen, its four corners must show the window behind
it (rounded), and its inside must be blended, not opaque.
"""
import sys

WINDOW = (0, 0, 45)
OPAQUE = (0, 46, 91)
BLENDED = tuple(round((240 * m + 15 * w) / 255) for m, w in zip(OPAQUE, WINDOW))


def near(pixel, colour, tolerance=2):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def main(path):
    data = open(path, "rb").read()
    magic, width, height, _, pixels = data.split(maxsplit=4)
    assert magic == b"P6", "not a binary PPM"
    width, height = int(width), int(height)

    def at(x, y):
        i = 3 * (y * width + x)
        return tuple(pixels[i:i + 3])

    inside = [(x, y) for y in range(0, height, 2) for x in range(0, width, 2) if near(at(x, y), BLENDED)]
    opaque = sum(1 for y in range(0, height, 4) for x in range(0, width, 4) if at(x, y) == OPAQUE)
    if not inside:
        centre = at(width // 2, height // 2)
        print(f"no pixel of the blended message colour {BLENDED}; the centre is {centre}"
              f"{' (opaque)' if centre == OPAQUE else ''}")
        return 1
    left = min(x for x, _ in inside)
    right = max(x for x, _ in inside)
    top = min(y for _, y in inside)
    bottom = max(y for _, y in inside)
    print(f"screen {width}x{height}; message {left},{top} to {right},{bottom}; "
          f"inside {at((left + right) // 2, top + 4)}, opaque pixels {opaque}")
    failed = False
    if opaque:
        print(f"{opaque} pixels of the message are drawn opaque {OPAQUE}")
        failed = True
    # A message running off the screen has its cut edge there, in its own
    # colour: its corners on that side fail as square ones do.
    for name, (x, y) in {"top left": (left, top), "top right": (right, top),
                         "bottom left": (left, bottom), "bottom right": (right, bottom)}.items():
        pixel = at(x, y)
        if near(pixel, BLENDED) or near(pixel, OPAQUE):
            print(f"the {name} corner at {x},{y} is the message's {pixel}: not rounded")
            failed = True
        else:
            print(f"the {name} corner at {x},{y} shows {pixel}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
