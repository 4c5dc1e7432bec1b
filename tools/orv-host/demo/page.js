// The demo's start page: it reports what the renderer gave it.
console.log('start page loaded; secure browser:', navigator.isSecureBrowser === true);
console.log('page bridge present:', typeof ORV_native === 'object');
