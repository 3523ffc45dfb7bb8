// Makes the build a page opened from file:// runs: the program's script
// with its WebAssembly inside it, as one plain script wrapped in a function
// so that it leaves no name behind on the page.
//   node web/inline.mjs PROGRAM_JS PROGRAM_WASM OUT_JS
// The WebAssembly is carried as base64 in a comment of a function, which
// the script reads back with Function.prototype.toString: a comment is
// skipped by the browser's parser, where a string literal of that length
// would be scanned and kept, about four times the time (the page's start
// waits for it).
import {readFileSync, writeFileSync} from 'node:fs';

const [programJs, programWasm, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web/inline.mjs PROGRAM_JS PROGRAM_WASM OUT_JS');
  process.exit(2);
}
const wasm = readFileSync(programWasm).toString('base64');
const script = readFileSync(programJs, 'utf8');
writeFileSync(out, [
  '(() => {',
  // Read by the program's page script (WebBackend.js).
  `const prechodWasm = () => {/*${wasm}*/};`,
  script,
  '})();',
  '',
].join('\n'));
