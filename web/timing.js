// ?timing only: when each step of the page's start-up was done, in
// milliseconds after navigation, printed on the console once the first
// picture is on the canvas. A plain script that leaves nothing behind.
(() => {
  function print() {
    const lines = [];
    for (const e of performance.getEntriesByType('resource')) {
      const name = e.name.replace(/^.*\//, '');
      if (/^prechod/.test(name))
        lines.push([e.responseEnd, name + ' fetched' + (e.transferSize === 0 ? ' (from the cache)' : '')]);
    }
    for (const e of performance.getEntriesByType('mark')) {
      if (e.name.startsWith('prechod:'))
        lines.push([e.startTime, e.name.substring(8)]);
    }
    lines.sort((a, b) => a[0] - b[0]);
    for (const [ms, step] of lines)
      console.log(`timing ${ms.toFixed(1)} ms ${step}`);
    // The frame that shows the first picture is made after this task.
    requestAnimationFrame(() => requestAnimationFrame(() => console.log(`timing ${performance.now().toFixed(1)} ms painted`)));
  }
  const done = new PerformanceObserver((list, observer) => {
    if (list.getEntriesByName('prechod:first-put').length) {
      observer.disconnect();
      print();
    }
  });
  done.observe({type: 'mark', buffered: true});
})();
