// Building the page's elements.

// A new element: the given tag, its properties set from props, and the
// children appended in order.
export function element(tag, props = {}, ...children) {
  const e = Object.assign(document.createElement(tag), props);
  e.append(...children);
  return e;
}
