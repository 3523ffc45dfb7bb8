// The inline build runs inside one function: it leaves no name behind on the page.
(() => {
