#!/usr/bin/env python3
"""Writes data/Logarifm-Calcs.txt, the logarithm table of the microcontroller DFT.

The DFT turns each bin into a power p = 2 (C^2 + S^2) and looks its logarithm up
by binary search instead of computing it. Record i holds a power threshold T_i
(hexadecimal, token 5) and 10 log10 T_i in decibels (token 6; the program keeps
its whole part). The thresholds fall from the largest 31-bit power, 2^31 - 1
(93.32 dB), to 1 (0 dB) in 6399 equal steps of decibels, so the search returns
the whole decibels of a power to within one step (0.015 dB).

Each line reads as a data directive of the device's assembler source:
    /* i */ DD 0xXXXXXXXX, dd.dd
Run it from anywhere: python3 scripts/make_log_table.py
"""
import math
import pathlib

RECORDS = 6399
TOP_DB = 10.0 * math.log10(2**31 - 1)


def main() -> None:
    lines = []
    for i in range(RECORDS):
        db = TOP_DB * (RECORDS - 1 - i) / (RECORDS - 1)
        threshold = max(1, min(2**31 - 1, round(10.0 ** (db / 10.0))))
        # Cut, not rounded, to two decimals: the program keeps the whole
        # part, which must be that of the logarithm itself.
        hundredths = math.floor(1000.0 * math.log10(threshold) + 1e-9)
        lines.append(f"/* {i} */ DD 0x{threshold:08X}, {hundredths // 100}.{hundredths % 100:02d}\n")
    target = pathlib.Path(__file__).resolve().parent.parent / "data" / "Logarifm-Calcs.txt"
    target.write_text("".join(lines), encoding="ascii", newline="\n")


if __name__ == "__main__":
    main()
