// Outside addresses. The desktop host sends a link the user followed to the default browser;
// the browser host simply opens a new tab.
export function openExternal(url: string): void {
  window.open(url, "_blank", "noopener,noreferrer");
}

/** A page of the service's web site, e.g. "/terms", from the configured service address. */
export function siteUrl(apiBaseUrl: string, path: string): string {
  return apiBaseUrl.replace(/\/+$/, "") + path;
}
