#!/usr/bin/python3
"""The web page's speed and size, in headless Chromium on 127.0.0.1, in the
same run as a blank page:

  - first picture: from navigation to the first picture on the canvas
    (performance.now() at the first put), for a first load and reloads;
  - key to canvas: from a key's keydown handler to the canvas put of its
    answer, for cursor moves in the editor (median and worst);
  - idle: CPU time of the whole browser (every process) over a quiet spell,
    in the menu and in the editor, less the same for a blank page, in % of
    one core;
  - size: velkor.wasm as built and gzip-compressed, and velkor.js.

Targets: first picture 300 ms, key to canvas median 17.7 ms (one machine
frame), idle 0.5% of a core above blank, wasm 1.5 MB (600 KB compressed).
Prints one line a figure with its target and exits 1 when one is missed.

Usage: bench/web_measure.py [PAGE_DIR] [--idle SECONDS]   (PAGE_DIR: build-web/page)
"""

import gzip
import os
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, '..', 'tests', 'web'))
import page_test  # noqa: E402  the browser and key helpers of the browser tests

TICKS = os.sysconf('SC_CLK_TCK')


def descendants(root):
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        for child in children.get(pid, []):
            found.append(child)
            todo.append(child)
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open('/proc/%d/stat' % pid) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            continue
    return total / TICKS


def idle_share(browser, seconds):
    """CPU of the browser's processes over a quiet spell, in % of a core,
    after a few seconds for what a load or a key left to do."""
    time.sleep(3)
    pids = descendants(browser.driver.service.process.pid)
    before = cpu_seconds(pids)
    start = time.monotonic()
    time.sleep(seconds)
    pids = descendants(browser.driver.service.process.pid)
    return 100 * (cpu_seconds(pids) - before) / (time.monotonic() - start)


def main():
    args = sys.argv[1:]
    idle_seconds = 10.0
    if '--idle' in args:
        at = args.index('--idle')
        idle_seconds = float(args[at + 1])
        del args[at:at + 2]
    page = os.path.abspath(args[0] if args else os.path.join(here, '..', 'build-web', 'page'))
    page_test.PAGE = page
    page_test.VELKOR = page_test.VELKOR or '/bin/true'
    reason = page_test.missing()
    if reason and 'velkor' not in reason:
        print('web_measure: missing ' + reason, file=sys.stderr)
        return 2
    downloads = tempfile.mkdtemp(prefix='velkor-web-bench-')
    browser = page_test.Browser(downloads)
    results = []
    try:
        browser.driver.get('about:blank')
        blank = idle_share(browser, idle_seconds)

        firsts = []
        browser.driver.get(browser.url)
        for _ in range(6):
            browser.wait_for('window.velkorPage && window.velkorPage.firstPicture !== null')
            firsts.append(browser.driver.execute_script('return window.velkorPage.firstPicture'))
            browser.driver.refresh()
        browser.wait_for('window.velkorPage && window.velkorPage.started && window.velkorPage.firstPicture !== null')
        browser.settle()
        menu = idle_share(browser, idle_seconds)

        browser.play([('key', 'E')])
        latencies = []
        for name in ['KP6'] * 12 + ['KP4'] * 12 + ['KP2'] * 6 + ['KP8'] * 6:
            browser.play([('key', name)])
            shown, pressed = browser.driver.execute_script(
                'return [window.velkorPage.lastKeyShown, window.velkorPage.lastKey]')
            if shown is not None:
                latencies.append(shown - pressed)
        editor = idle_share(browser, idle_seconds)
    finally:
        browser.close()

    with open(os.path.join(page, 'velkor.wasm'), 'rb') as f:
        wasm = f.read()
    packed = len(gzip.compress(wasm, 9))
    script = os.path.getsize(os.path.join(page, 'velkor.js'))

    def figure(name, value, unit, target):
        results.append(value <= target)
        print('%-42s %10.2f %-6s (target %s %s)%s' % (name, value, unit, target, unit,
                                                       '' if value <= target else '  MISSED'))

    figure('first picture, first load', firsts[0], 'ms', 300)
    figure('first picture, reloads (median of 5)', statistics.median(firsts[1:]), 'ms', 300)
    figure('key to canvas, median of %d' % len(latencies), statistics.median(latencies), 'ms', 17.7)
    print('%-42s %10.2f ms' % ('key to canvas, worst', max(latencies)))
    print('%-42s %10.2f %%' % ('idle, blank page (whole browser)', blank))
    figure('idle in the menu, above blank', menu - blank, '%', 0.5)
    figure('idle in the editor, above blank', editor - blank, '%', 0.5)
    figure('velkor.wasm', len(wasm) / 1e6, 'MB', 1.5)
    figure('velkor.wasm, gzip -9', packed / 1e3, 'KB', 600)
    print('%-42s %10.2f KB' % ('velkor.js', script / 1e3))
    return 0 if all(results) else 1


if __name__ == '__main__':
    sys.exit(main())
