#!/usr/bin/env bash
# Regenerates the small binary sample assets under content/ (PNG, JPEG, MP3). Their output is
# committed; run this only to change them. Needs a C compiler, libstb-dev, python3 and lame
# (apt-get install lame), none of which building or testing needs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# --- Images, written with stb_image_write ---------------------------------------------------
cat > "$work/images.c" <<'C'
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A w x h RGBA image filled by a tiny pattern per kind. */
static unsigned char *make(int w, int h, const char *kind) {
    unsigned char *p = malloc((size_t)w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char *c = p + ((size_t)y * w + x) * 4;
            if (!strcmp(kind, "atlas")) {          /* left half red disc, right half blue square */
                int left = x < w / 2, cx = left ? w / 4 : 3 * w / 4, cy = h / 2;
                int in = left ? (x - cx) * (x - cx) + (y - cy) * (y - cy) <= (h / 2 - 1) * (h / 2 - 1)
                              : (x > w / 2 + 1 && x < w - 2 && y > 1 && y < h - 2);
                c[0] = left ? 220 : 30; c[1] = 40; c[2] = left ? 40 : 210; c[3] = in ? 255 : 0;
            } else if (!strcmp(kind, "card")) {    /* a vertical gradient with a light frame */
                int frame = x == 0 || y == 0 || x == w - 1 || y == h - 1;
                c[0] = frame ? 240 : (unsigned char)(40 + y * 8); c[1] = frame ? 230 : 90; c[2] = frame ? 200 : 160; c[3] = 255;
            } else if (!strcmp(kind, "brick")) {   /* a brick pattern */
                int mortar = (y % 4 == 0) || ((x + ((y / 4) % 2) * 2) % 4 == 0);
                c[0] = mortar ? 200 : 150; c[1] = mortar ? 200 : 70; c[2] = mortar ? 190 : 50; c[3] = 255;
            } else {                               /* plain white */
                c[0] = c[1] = c[2] = c[3] = 255;
            }
        }
    return p;
}

int main(int argc, char **argv) {
    if (argc != 5) return 2;
    int w = atoi(argv[2]), h = atoi(argv[3]);
    unsigned char *p = make(w, h, argv[4]);
    const char *out = argv[1];
    size_t n = strlen(out);
    int ok = n > 4 && !strcmp(out + n - 4, ".jpg") ? stbi_write_jpg(out, w, h, 4, p, 80)
                                                   : stbi_write_png(out, w, h, 4, p, w * 4);
    free(p);
    return ok ? 0 : 1;
}
C
cc -O1 -o "$work/images" "$work/images.c" -lm
img() { mkdir -p "$(dirname "$root/$1")"; "$work/images" "$root/$1" "$2" "$3" "$4"; }
img content/addressables/FPS/Res/UI/Atlas/home_atlas.png 32 16 atlas
img content/addressables/FPS/Res/Textures/Cards/card_01.jpg 16 16 card
img content/addressables/FPS/Res/Citys/Classical_city/Textures/building_albedo.png 8 8 brick
img content/resources/Textures/white.png 4 4 white

# --- Sounds, synthesised as WAV and encoded by lame ----------------------------------------
snd() {  # snd <out.mp3> <seconds> <kind>
    python3 - "$work/s.wav" "$2" "$3" <<'PY'
import math, random, struct, sys, wave
out, seconds, kind = sys.argv[1], float(sys.argv[2]), sys.argv[3]
rate = 22050
random.seed(7)
frames = []
for i in range(int(rate * seconds)):
    t = i / rate
    if kind == "shot":      # a decaying noise burst
        v = random.uniform(-1, 1) * math.exp(-t * 25)
    elif kind == "engine":  # a low hum with a wobble
        v = 0.5 * math.sin(2 * math.pi * 90 * t) + 0.2 * math.sin(2 * math.pi * 180 * t + math.sin(t * 20))
    else:                   # a short falling chirp
        v = 0.6 * math.sin(2 * math.pi * (880 - 900 * t) * t) * math.exp(-t * 6)
    frames.append(struct.pack("<h", int(max(-1, min(1, v)) * 30000)))
with wave.open(out, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate); w.writeframes(b"".join(frames))
PY
    mkdir -p "$(dirname "$root/$1")"
    lame --quiet -m m -b 32 --resample 22.05 "$work/s.wav" "$root/$1"
}
snd content/addressables/FPS/Res/Sounds/gunshot.mp3 0.25 shot
snd content/addressables/FPS/Res/Sounds/carmove.mp3 0.4 engine
snd content/addressables/FPS/Res/Sounds/explosion.mp3 0.3 shot
snd content/resources/Sounds/click.mp3 0.15 chirp
echo "sample assets written"
