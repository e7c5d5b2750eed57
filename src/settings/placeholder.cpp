namespace qent {}
