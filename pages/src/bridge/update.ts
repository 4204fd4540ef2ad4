import { invoke } from "./client";
import type { UpdateInfo } from "./types";

export const checkForUpdate = () => invoke<UpdateInfo | null>("check_for_update");
export const openDownloadPage = () => invoke<null>("open_download_page");
