// the page's logic
