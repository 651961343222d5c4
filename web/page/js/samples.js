// A sample vonat.txt for railstat, which reads a file the user prepares: one
// train a line (speed, ticket price, sleeping-car mark 1 or other, and the
// identifier in the rest of the line, of which the first ten characters are
// kept, the separating blank included), code page 852 with CR LF line ends.
import { encode } from './cp852.js';

const trains = [
  '120 1500.5 1 IC512',
  '80 900 0 Személy',
  '160 2890 1 Hajnal',
  '100 1250 0 Tisza',
  '140 2100 2 Kálmán',
];

export const sampleVonat = encode(trains.map((line) => line + '\r\n').join(''));
