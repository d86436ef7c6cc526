#!/usr/bin/env python3
# compare-png-pixels.py DIR_A DIR_B: whether the same-named PNGs of two folders show the same
# pixels (8-bit RGB or palette PNGs of 1 to 8 bits, any filter), whatever their encoding.
import sys, os, zlib, struct
def decode(path):
    d = open(path, 'rb').read(); pos = 8; idat = b''; plte = None
    while pos < len(d):
        n, t = struct.unpack('>I4s', d[pos:pos+8]); body = d[pos+8:pos+8+n]; pos += 12 + n
        if t == b'IHDR': w, h, bd, ct = struct.unpack('>IIBB', body[:10])
        elif t == b'PLTE': plte = body
        elif t == b'IDAT': idat += body
    raw = zlib.decompress(idat)
    bpp = {2: 3, 3: 1}[ct] if bd == 8 else 1
    rowbytes = (w * (3 if ct == 2 else 1) * bd + 7) // 8
    out = bytearray(); prev = bytearray(rowbytes); p = 0
    for y in range(h):
        f = raw[p]; row = bytearray(raw[p+1:p+1+rowbytes]); p += 1 + rowbytes
        for i in range(rowbytes):
            a = row[i-bpp] if i >= bpp else 0; b = prev[i]; c = prev[i-bpp] if i >= bpp else 0
            if f == 1: row[i] = (row[i] + a) & 255
            elif f == 2: row[i] = (row[i] + b) & 255
            elif f == 3: row[i] = (row[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = row
        if ct == 2: out += row
        else:
            per = 8 // bd
            for x in range(w):
                v = (row[x // per] >> (8 - bd * (x % per + 1))) & ((1 << bd) - 1)
                out += plte[3*v:3*v+3]
    return (w, h, bytes(out))
a, b = sys.argv[1], sys.argv[2]; bad = 0; n = 0
for f in sorted(os.listdir(a)):
    if not f.endswith('.png'): continue
    n += 1
    if not os.path.exists(os.path.join(b, f)) or decode(os.path.join(a, f)) != decode(os.path.join(b, f)):
        print('pixels differ:', f); bad += 1
print(f'{n} pictures, {bad} differ'); sys.exit(1 if bad else 0)
