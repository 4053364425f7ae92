// Application start-up lives here.
