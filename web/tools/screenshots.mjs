// The course page's pictures for the manuals: cplxrec after its example
// dialogue, in Hungarian, on a laptop (1366×768) and on a phone (390×844,
// mobile emulation with touch), written as PNGs into a folder:
//   KURZUS_SITE=build/web/site KURZUS_NODE_MODULES=build/web/web/npm/node_modules \
//     node web/tools/screenshots.mjs docs/screenshots
import path from 'node:path';
import { PageSession } from '../tests/harness.mjs';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: screenshots.mjs FOLDER');
  process.exit(2);
}
const SHOTS = [
  { file: 'laptop-1366x768.png', viewport: { width: 1366, height: 768 } },
  { file: 'phone-390x844.png',
    viewport: { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } },
];

const s = await PageSession.open();
try {
  for (const { file, viewport } of SHOTS) {
    await s.page.setViewport(viewport);
    await s.goto('cplxrec');
    await s.reload();
    await s.waitForScreen(':');
    const before = await s.screen();
    await s.type('1\r2\r3\r4\r');
    await s.waitForScreen((text) => text.length > before.length + 40, 'the results');
    await new Promise((resolve) => setTimeout(resolve, 300));
    await s.page.evaluate(() => window.kurzus.terminal.blur());
    await s.page.screenshot({ path: path.join(folder, file) });
    console.log(path.join(folder, file));
  }
} finally {
  await s.close();
}
