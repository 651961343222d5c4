// The course's program list (tools/programs.tsv) and each program's sources.
import fs from 'node:fs';
import path from 'node:path';

// Chapters in order, and the programs in the list's order, each text in
// English and in Hungarian (the fields ending in Hu).
export function readCatalog(text) {
  const chapters = [];
  const programs = [];
  for (const line of text.split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const fields = line.split('\t');
    const none = (text) => (text === '-' ? '' : text);
    if (fields[0] === 'chapter' && fields.length === 4) {
      chapters.push({ number: Number(fields[1]), title: fields[2], titleHu: fields[3] });
    } else if (fields[0] === 'program' && fields.length === 8) {
      const [, name, chapter, directory, description, dataFiles, descriptionHu, dataFilesHu] = fields;
      programs.push({ name, chapter: Number(chapter), directory, description, descriptionHu,
                      dataFiles: none(dataFiles), dataFilesHu: none(dataFilesHu) });
    } else {
      throw new Error(`programs.tsv: a line that is neither a chapter nor a program: ${line}`);
    }
  }
  for (const program of programs)
    if (!chapters.some((c) => c.number === program.chapter))
      throw new Error(`programs.tsv: ${program.name} is in an unknown chapter ${program.chapter}`);
  return { chapters, programs };
}

// The source files of program NAME, relative to ROOT: the ones its
// directory's CMakeLists.txt names in add_program(NAME ...), the main file
// first, each followed by its header where there is one.
export function programSources(root, directory, name) {
  const list = fs.readFileSync(path.join(root, directory, 'CMakeLists.txt'), 'utf8');
  const call = [...list.matchAll(/add_program\(([^)]*)\)/g)]
                   .map((m) => m[1].trim().split(/\s+/))
                   .find((words) => words[0] === name);
  if (!call) throw new Error(`${directory}/CMakeLists.txt has no add_program(${name} ...)`);
  const files = [];
  for (const source of call.slice(1)) {
    files.push(path.posix.join(directory, source));
    const header = source.replace(/\.cpp$/, '.h');
    if (header !== source && fs.existsSync(path.join(root, directory, header)))
      files.push(path.posix.join(directory, header));
  }
  return files;
}
